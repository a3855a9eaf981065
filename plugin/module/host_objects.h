#pragma once

#include <cstdint>

#include "file_format_spec.h"
#include "unknown.h"

namespace zel {

class Dictionary;
class HostStream;

// Type codes of Dictionary values.
constexpr uint32_t kTypeInt32 = 3;    // size 4
constexpr uint32_t kTypeBytes = 8;    // size = length of the block
constexpr uint32_t kTypeText = 9;     // NUL-terminated, size 0
constexpr uint32_t kTypeFloat64 = 10; // size 8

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
  // buffer, at most size bytes.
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
  // Fills formatSpec->FormatCode for a registered format name.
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
  virtual Result ZEL_CALL ReadRaw(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  virtual Result ZEL_CALL Tell(uint32_t* position) = 0;
  virtual Result ZEL_CALL Seek(uint32_t position) = 0;
  virtual Result ZEL_CALL GetSize(uint32_t* size) = 0;
  virtual Result ZEL_CALL Flush() = 0;
  virtual Result ZEL_CALL Control(uint32_t a, uint32_t b) = 0;

 protected:
  ~HostStream() = default;
};

class HostModuleInfo : public ReservedSlots<Unknown, 3, 39> {
 public:
  // The host's Windows module handle; value is the host's own.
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
