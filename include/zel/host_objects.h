#ifndef ZEL_HOST_OBJECTS_H
#define ZEL_HOST_OBJECTS_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"
#include "file_format.h"
#include "guid.h"
#include "result_codes.h"
#include "unknown.h"

/* What the host serves the module. Every operation returns a result code
 * (AddRef and Release: the new count; Alloc: a pointer; AllocHandle: a
 * handle); what the module obtains with a new reference it releases, except a
 * registry entry's Dictionary. A failing call's result is passed on
 * unchanged, so a host answers its own failures with codes of its own, bit 31
 * set (a file that cannot be opened: 0x80070002, say); see result_codes.h. */

/* Type codes of Dictionary values. */
#define ZEL_TYPE_INT32 3u    /* size 4 */
#define ZEL_TYPE_BYTES 8u    /* size = length of the block */
#define ZEL_TYPE_TEXT 9u     /* NUL-terminated, size 0 */
#define ZEL_TYPE_FLOAT64 10u /* size 8 */

ZEL_EXTERN_C_BEGIN

typedef struct ZelDictionary ZelDictionary;
typedef struct ZelHostStream ZelHostStream;

/* Header word 2 of an instance: the way to every host service. */
typedef struct ZelHostCallback ZelHostCallback;
typedef struct ZelHostCallbackVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelHostCallback* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelHostCallback* self);
  uint32_t(ZEL_CALL* Release)(ZelHostCallback* self);
  /* A new object of the class with the interface in *object, one reference
   * for the caller; on failure the module releases what *object holds. */
  ZelResult(ZEL_CALL* CreateInstance)(ZelHostCallback* self, const ZelGuid* classId,
                                      const ZelGuid* interfaceId, void** object);
} ZelHostCallbackVtbl;
struct ZelHostCallback {
  const ZelHostCallbackVtbl* lpVtbl;
};

/* Header word 3 of an instance, and the argument of DllGetClassInfo. */
typedef struct ZelHostAllocator ZelHostAllocator;
typedef struct ZelHostAllocatorVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelHostAllocator* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelHostAllocator* self);
  uint32_t(ZEL_CALL* Release)(ZelHostAllocator* self);
  /* Memory owned by the caller until Free; null when out of memory. */
  void*(ZEL_CALL* Alloc)(ZelHostAllocator* self, uint32_t bytes);
  /* Gives back what Alloc returned; the result is not looked at. */
  ZelResult(ZEL_CALL* Free)(ZelHostAllocator* self, void* memory);
} ZelHostAllocatorVtbl;
struct ZelHostAllocator {
  const ZelHostAllocatorVtbl* lpVtbl;
};

/* The argument of ClassRegistration's Register. */
typedef struct ZelClassRegistry ZelClassRegistry;
typedef struct ZelClassRegistryVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelClassRegistry* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelClassRegistry* self);
  uint32_t(ZEL_CALL* Release)(ZelClassRegistry* self);
  ZelReservedOperation ReservedSlots3To6[4];
  /* A new entry for (class, interface), kept by the registry; *entry is its
   * Dictionary, which the caller writes into and does not release. */
  ZelResult(ZEL_CALL* CreateEntry)(ZelClassRegistry* self, uint32_t context,
                                   const ZelGuid* classId, const ZelGuid* interfaceId,
                                   ZelDictionary** entry);
} ZelClassRegistryVtbl;
struct ZelClassRegistry {
  const ZelClassRegistryVtbl* lpVtbl;
};

/* Typed values under text keys. */
typedef struct ZelDictionaryVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelDictionary* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelDictionary* self);
  uint32_t(ZEL_CALL* Release)(ZelDictionary* self);
  ZelReservedOperation ReservedSlots3To4[2];
  /* 0 when a value of that type is stored under key; it is copied into
   * buffer, at most size bytes. When there is none, or it has another type,
   * any non-zero code of the host's (the module tests only for 0 and then
   * reads nothing from buffer). The module and the decoder read back only
   * 32-bit integers (size 4) and floats (size 8), never texts, so whether a
   * text cut at size is NUL-terminated is the host's choice. */
  ZelResult(ZEL_CALL* Get)(ZelDictionary* self, uint32_t type, void* buffer, uint32_t size,
                           const char* key);
  /* Stores a copy of the value under key; texts are passed with size 0. */
  ZelResult(ZEL_CALL* Put)(ZelDictionary* self, uint32_t type, const void* value, uint32_t size,
                           const char* key);
} ZelDictionaryVtbl;
struct ZelDictionary {
  const ZelDictionaryVtbl* lpVtbl;
};

typedef struct ZelDictionaryService ZelDictionaryService;
typedef struct ZelDictionaryServiceVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelDictionaryService* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelDictionaryService* self);
  uint32_t(ZEL_CALL* Release)(ZelDictionaryService* self);
  /* A new empty Dictionary in *dictionary, one reference for the caller. */
  ZelResult(ZEL_CALL* NewDictionary)(ZelDictionaryService* self, ZelDictionary** dictionary);
} ZelDictionaryServiceVtbl;
struct ZelDictionaryService {
  const ZelDictionaryServiceVtbl* lpVtbl;
};

typedef struct ZelFileService ZelFileService;
typedef struct ZelFileServiceVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelFileService* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelFileService* self);
  uint32_t(ZEL_CALL* Release)(ZelFileService* self);
  ZelReservedOperation ReservedSlots3To8[6];
  /* A stream over the source the host gave SetSource, not yet opened, one
   * reference for the caller. */
  ZelResult(ZEL_CALL* OpenReadStream)(ZelFileService* self, ZelUnknown* source,
                                      ZelFileFormatSpec* formatSpec, ZelHostStream** stream);
  /* A stream over an export's target, not yet opened. */
  ZelResult(ZEL_CALL* OpenWriteStream)(ZelFileService* self, ZelUnknown* target,
                                       ZelHostStream** stream);
} ZelFileServiceVtbl;
struct ZelFileService {
  const ZelFileServiceVtbl* lpVtbl;
};

typedef struct ZelFormatService ZelFormatService;
typedef struct ZelFormatServiceVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelFormatService* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelFormatService* self);
  uint32_t(ZEL_CALL* Release)(ZelFormatService* self);
  /* Writes the host's own 16-bit code for a registered format name into
   * formatSpec->FormatCode (any value: the module reads nothing back and hands
   * the record on to OpenReadStream as it is); a non-zero result, for a name
   * the host does not know, ends the header step with it. */
  ZelResult(ZEL_CALL* LookupFormat)(ZelFormatService* self, const char* name,
                                    ZelFileFormatSpec* formatSpec);
} ZelFormatServiceVtbl;
struct ZelFormatService {
  const ZelFormatServiceVtbl* lpVtbl;
};

/* A byte stream with 32-bit positions counted from its start. The module's
 * SoundStream begins with the same thirteen slots. */
typedef struct ZelHostStreamVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelHostStream* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelHostStream* self);
  uint32_t(ZEL_CALL* Release)(ZelHostStream* self);
  /* The module opens file streams with (0, 2) to read, (2, 0) to write. */
  ZelResult(ZEL_CALL* Open)(ZelHostStream* self, uint32_t mode, uint32_t access);
  ZelResult(ZEL_CALL* Close)(ZelHostStream* self);
  /* Up to count bytes into buffer, *read the count; a short count at the end
   * (0, or ZelErrEndOfData with the last bytes). */
  ZelResult(ZEL_CALL* Read)(ZelHostStream* self, void* buffer, uint32_t count, uint32_t* read);
  /* Never called on a host stream: the module's SoundStream answers its own
   * ReadRaw with this stream's Read. Fill it with the same function as Read. */
  ZelResult(ZEL_CALL* ReadRaw)(ZelHostStream* self, void* buffer, uint32_t count, uint32_t* read);
  ZelResult(ZEL_CALL* Write)(ZelHostStream* self, const void* buffer, uint32_t count,
                             uint32_t* written);
  ZelResult(ZEL_CALL* Tell)(ZelHostStream* self, uint32_t* position);
  /* May go past the end. */
  ZelResult(ZEL_CALL* Seek)(ZelHostStream* self, uint32_t position);
  ZelResult(ZEL_CALL* GetSize)(ZelHostStream* self, uint32_t* size);
  ZelResult(ZEL_CALL* Flush)(ZelHostStream* self);
  /* Called only when a host calls Control on the module's SoundStream, which
   * passes a and b through unchanged and answers this result; their meaning is
   * the host's. */
  ZelResult(ZEL_CALL* Control)(ZelHostStream* self, uint32_t a, uint32_t b);
} ZelHostStreamVtbl;
struct ZelHostStream {
  const ZelHostStreamVtbl* lpVtbl;
};

/* Got by QueryInterface on HostCallback. */
typedef struct ZelHostModuleInfo ZelHostModuleInfo;
typedef struct ZelHostModuleInfoVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelHostModuleInfo* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelHostModuleInfo* self);
  uint32_t(ZEL_CALL* Release)(ZelHostModuleInfo* self);
  ZelReservedOperation ReservedSlots3To41[39];
  /* A module handle in *module whose file's folder holds the codec library;
   * *value is the host's own. The module asks for the handle's file name and
   * cuts it at its last separator to get the folder.
   * Windows: an HMODULE (LoadLibrary's, or GetModuleHandle(NULL) for the
   * program).
   * Linux: a handle dlopen returned (of the module itself, say), or null for
   * the running program; the name is the loader's for it (the path given to
   * dlopen). Any other pointer is handed to the loader and may crash it.
   * The name is cut at its last slash or backslash. A handle without a file name gives an empty folder.
   * A failing result ends the binding with it. */
  ZelResult(ZEL_CALL* GetHostModule)(ZelHostModuleInfo* self, void** module, uint32_t* value);
} ZelHostModuleInfoVtbl;
struct ZelHostModuleInfo {
  const ZelHostModuleInfoVtbl* lpVtbl;
};

/* Got by QueryInterface on HostCallback; memory blocks named by handles. */
typedef struct ZelHandleService ZelHandleService;
typedef struct ZelHandleServiceVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelHandleService* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelHandleService* self);
  uint32_t(ZEL_CALL* Release)(ZelHandleService* self);
  /* A new block of bytes, owned by the caller until FreeHandle; 0 on failure. */
  uint32_t(ZEL_CALL* AllocHandle)(ZelHandleService* self, uint32_t bytes);
  ZelReservedOperation ReservedSlot4;
  ZelResult(ZEL_CALL* FreeHandle)(ZelHandleService* self, uint32_t handle);
} ZelHandleServiceVtbl;
struct ZelHandleService {
  const ZelHandleServiceVtbl* lpVtbl;
};

typedef struct ZelHandleStreamService ZelHandleStreamService;
typedef struct ZelHandleStreamServiceVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelHandleStreamService* self, const ZelGuid* id,
                                      void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelHandleStreamService* self);
  uint32_t(ZEL_CALL* Release)(ZelHandleStreamService* self);
  ZelReservedOperation ReservedSlot3;
  /* A stream over the handle's bytes, not yet opened, one reference for the
   * caller. Streams on one handle share its bytes and grow it as they write;
   * the four values are the host's own. */
  ZelResult(ZEL_CALL* OpenHandleStream)(ZelHandleStreamService* self, uint32_t handle, uint32_t a,
                                        uint32_t b, uint32_t c, uint32_t d,
                                        ZelHostStream** stream);
} ZelHandleStreamServiceVtbl;
struct ZelHandleStreamService {
  const ZelHandleStreamServiceVtbl* lpVtbl;
};

/* The decoder (ZelCLSID_ZelDecoder): reads compressed bytes from source and
 * writes decoded bytes to output. */
typedef struct ZelSoundStreamFilter ZelSoundStreamFilter;
typedef struct ZelSoundStreamFilterVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelSoundStreamFilter* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelSoundStreamFilter* self);
  uint32_t(ZEL_CALL* Release)(ZelSoundStreamFilter* self);
  /* properties is the Dictionary the stream fills with the block values
   * before every Process, the same one for the decoder's life. */
  ZelResult(ZEL_CALL* Begin)(ZelSoundStreamFilter* self, ZelHostStream* source,
                             ZelHostStream* output, ZelDictionary* properties);
  /* Decodes one block; 0, ZelErrFilterNonFatal or ZelErrOutOfMemory let the
   * read go on with what was written. */
  ZelResult(ZEL_CALL* Process)(ZelSoundStreamFilter* self, ZelHostStream* source,
                               ZelHostStream* output);
  ZelResult(ZEL_CALL* End)(ZelSoundStreamFilter* self, ZelHostStream* source,
                           ZelHostStream* output);
} ZelSoundStreamFilterVtbl;
struct ZelSoundStreamFilter {
  const ZelSoundStreamFilterVtbl* lpVtbl;
};

ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(offsetof(ZelHostCallbackVtbl, CreateInstance) == ZEL_SLOT(3), HostCallback_CreateInstance);
ZEL_STATIC_ASSERT(offsetof(ZelHostAllocatorVtbl, Alloc) == ZEL_SLOT(3), HostAllocator_Alloc);
ZEL_STATIC_ASSERT(offsetof(ZelHostAllocatorVtbl, Free) == ZEL_SLOT(4), HostAllocator_Free);
ZEL_STATIC_ASSERT(offsetof(ZelClassRegistryVtbl, CreateEntry) == ZEL_SLOT(7), ClassRegistry_CreateEntry);
ZEL_STATIC_ASSERT(offsetof(ZelDictionaryVtbl, Get) == ZEL_SLOT(5), Dictionary_Get);
ZEL_STATIC_ASSERT(offsetof(ZelDictionaryVtbl, Put) == ZEL_SLOT(6), Dictionary_Put);
ZEL_STATIC_ASSERT(offsetof(ZelDictionaryServiceVtbl, NewDictionary) == ZEL_SLOT(3), DictionaryService_NewDictionary);
ZEL_STATIC_ASSERT(offsetof(ZelFileServiceVtbl, OpenReadStream) == ZEL_SLOT(9), FileService_OpenReadStream);
ZEL_STATIC_ASSERT(offsetof(ZelFileServiceVtbl, OpenWriteStream) == ZEL_SLOT(10), FileService_OpenWriteStream);
ZEL_STATIC_ASSERT(offsetof(ZelFormatServiceVtbl, LookupFormat) == ZEL_SLOT(3), FormatService_LookupFormat);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Open) == ZEL_SLOT(3), HostStream_Open);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Close) == ZEL_SLOT(4), HostStream_Close);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Read) == ZEL_SLOT(5), HostStream_Read);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, ReadRaw) == ZEL_SLOT(6), HostStream_ReadRaw);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Write) == ZEL_SLOT(7), HostStream_Write);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Tell) == ZEL_SLOT(8), HostStream_Tell);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Seek) == ZEL_SLOT(9), HostStream_Seek);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, GetSize) == ZEL_SLOT(10), HostStream_GetSize);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Flush) == ZEL_SLOT(11), HostStream_Flush);
ZEL_STATIC_ASSERT(offsetof(ZelHostStreamVtbl, Control) == ZEL_SLOT(12), HostStream_Control);
ZEL_STATIC_ASSERT(offsetof(ZelHostModuleInfoVtbl, GetHostModule) == ZEL_SLOT(42), HostModuleInfo_GetHostModule);
ZEL_STATIC_ASSERT(offsetof(ZelHandleServiceVtbl, AllocHandle) == ZEL_SLOT(3), HandleService_AllocHandle);
ZEL_STATIC_ASSERT(offsetof(ZelHandleServiceVtbl, FreeHandle) == ZEL_SLOT(5), HandleService_FreeHandle);
ZEL_STATIC_ASSERT(offsetof(ZelHandleStreamServiceVtbl, OpenHandleStream) == ZEL_SLOT(4), HandleStreamService_OpenHandleStream);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamFilterVtbl, Begin) == ZEL_SLOT(3), SoundStreamFilter_Begin);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamFilterVtbl, Process) == ZEL_SLOT(4), SoundStreamFilter_Process);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamFilterVtbl, End) == ZEL_SLOT(5), SoundStreamFilter_End);

#ifdef __cplusplus
namespace zel {

class Dictionary;
class HostStream;

constexpr uint32_t kTypeInt32 = ZEL_TYPE_INT32;
constexpr uint32_t kTypeBytes = ZEL_TYPE_BYTES;
constexpr uint32_t kTypeText = ZEL_TYPE_TEXT;
constexpr uint32_t kTypeFloat64 = ZEL_TYPE_FLOAT64;

// Header word 2 of an instance: the way to every host service.
class HostCallback : public Unknown {
 public:
  // A new object of the class with the interface; one reference for the caller.
  virtual Result ZEL_CALL CreateInstance(const Guid& classId, const Guid& interfaceId,
                                         void** object) = 0;

 protected:
  ~HostCallback() = default;
};

// Header word 3 of an instance, and the argument of DllGetClassInfo.
class HostAllocator : public Unknown {
 public:
  virtual void* ZEL_CALL Alloc(uint32_t bytes) = 0;  // null when out of memory
  virtual Result ZEL_CALL Free(void* memory) = 0;

 protected:
  ~HostAllocator() = default;
};

class ClassRegistry : public ReservedSlots<Unknown, 3, 4> {
 public:
  // The registry keeps the entry; *entry is the entry's dictionary, which the
  // caller writes into and does not release.
  virtual Result ZEL_CALL CreateEntry(uint32_t context, const Guid& classId,
                                      const Guid& interfaceId, Dictionary** entry) = 0;

 protected:
  ~ClassRegistry() = default;
};

class Dictionary : public ReservedSlots<Unknown, 3, 2> {
 public:
  // 0 when a value of that type is stored under the key; it is copied into
  // buffer, at most size bytes. Else any non-zero code (see the C view).
  virtual Result ZEL_CALL Get(uint32_t type, void* buffer, uint32_t size, const char* key) = 0;
  // Stores a copy of the value; texts (type 9) are passed with size 0.
  virtual Result ZEL_CALL Put(uint32_t type, const void* value, uint32_t size,
                              const char* key) = 0;

 protected:
  ~Dictionary() = default;
};

class DictionaryService : public Unknown {
 public:
  virtual Result ZEL_CALL NewDictionary(Dictionary** dictionary) = 0;  // new and empty

 protected:
  ~DictionaryService() = default;
};

class FileService : public ReservedSlots<Unknown, 3, 6> {
 public:
  // The streams come back not yet opened.
  virtual Result ZEL_CALL OpenReadStream(Unknown* source, FileFormatSpec* formatSpec,
                                         HostStream** stream) = 0;
  virtual Result ZEL_CALL OpenWriteStream(Unknown* target, HostStream** stream) = 0;

 protected:
  ~FileService() = default;
};

class FormatService : public Unknown {
 public:
  // Writes the host's own code for a registered format name into
  // formatSpec->FormatCode; the module reads nothing back (see the C view).
  virtual Result ZEL_CALL LookupFormat(const char* name, FileFormatSpec* formatSpec) = 0;

 protected:
  ~FormatService() = default;
};

// A byte stream with 32-bit positions counted from its start. Read reports a
// short count at the end. The sound stream has the same first thirteen slots.
class HostStream : public Unknown {
 public:
  virtual Result ZEL_CALL Open(uint32_t mode, uint32_t access) = 0;
  virtual Result ZEL_CALL Close() = 0;
  virtual Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  // Never called on a host stream; the sound stream's ReadRaw reads through Read.
  virtual Result ZEL_CALL ReadRaw(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  virtual Result ZEL_CALL Tell(uint32_t* position) = 0;
  virtual Result ZEL_CALL Seek(uint32_t position) = 0;
  virtual Result ZEL_CALL GetSize(uint32_t* size) = 0;
  virtual Result ZEL_CALL Flush() = 0;
  // Only passed through from the sound stream's Control; the values are the host's.
  virtual Result ZEL_CALL Control(uint32_t a, uint32_t b) = 0;

 protected:
  ~HostStream() = default;
};

class HostModuleInfo : public ReservedSlots<Unknown, 3, 39> {
 public:
  // A module handle whose file's folder holds the codec library: an HMODULE
  // on Windows; on Linux a dlopen handle, or null for the running program (see
  // the C view). value is the host's own.
  virtual Result ZEL_CALL GetHostModule(void** module, uint32_t* value) = 0;

 protected:
  ~HostModuleInfo() = default;
};

class HandleService : public Unknown {
 public:
  virtual uint32_t ZEL_CALL AllocHandle(uint32_t bytes) = 0;  // 0 on failure
  virtual Result ZEL_CALL Reserved(SlotTag<4>*) { return ErrNotSupported; }  // never called
  virtual Result ZEL_CALL FreeHandle(uint32_t handle) = 0;

 protected:
  ~HandleService() = default;
};

class HandleStreamService : public ReservedSlots<Unknown, 3, 1> {
 public:
  // Streams opened on one handle share its bytes; the four values are the
  // host's own.
  virtual Result ZEL_CALL OpenHandleStream(uint32_t handle, uint32_t a, uint32_t b, uint32_t c,
                                           uint32_t d, HostStream** stream) = 0;

 protected:
  ~HandleStreamService() = default;
};

// The decoder's interface. It reads compressed bytes from source and writes
// decoded bytes to output.
class SoundStreamFilter : public Unknown {
 public:
  virtual Result ZEL_CALL Begin(HostStream* source, HostStream* output,
                                Dictionary* properties) = 0;
  virtual Result ZEL_CALL Process(HostStream* source, HostStream* output) = 0;
  virtual Result ZEL_CALL End(HostStream* source, HostStream* output) = 0;

 protected:
  ~SoundStreamFilter() = default;
};

}  // namespace zel
#endif

#endif
