#ifndef ZEL_MODULE_INTERFACES_H
#define ZEL_MODULE_INTERFACES_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"
#include "guid.h"
#include "host_objects.h"
#include "result_codes.h"
#include "sound_description.h"
#include "unknown.h"

/* What the module serves (reader, stream, writer, registration, its own
 * receptor and shutdown hook) and the receptors a host hands to a reader.
 * Operations the class does not offer answer ZelErrNotSupported. */

ZEL_EXTERN_C_BEGIN

typedef struct ZelSoundStream ZelSoundStream;

typedef struct ZelClassRegistration ZelClassRegistration;
typedef struct ZelClassRegistrationVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelClassRegistration* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelClassRegistration* self);
  uint32_t(ZEL_CALL* Release)(ZelClassRegistration* self);
  /* Writes the class's four registry entries, passing context to every
   * CreateEntry; stops at the first failure and returns it. */
  ZelResult(ZEL_CALL* Register)(ZelClassRegistration* self, ZelClassRegistry* registry,
                                uint32_t context);
} ZelClassRegistrationVtbl;
struct ZelClassRegistration {
  const ZelClassRegistrationVtbl* lpVtbl;
};

/* No operations of its own: its registry entry describes the format. */
typedef struct ZelFormatIdentity ZelFormatIdentity;
typedef struct ZelFormatIdentityVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelFormatIdentity* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelFormatIdentity* self);
  uint32_t(ZEL_CALL* Release)(ZelFormatIdentity* self);
} ZelFormatIdentityVtbl;
struct ZelFormatIdentity {
  const ZelFormatIdentityVtbl* lpVtbl;
};

/* Slots 3 and 4 of every receptor. */
typedef struct ZelOutputReceptor ZelOutputReceptor;
typedef struct ZelOutputReceptorVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelOutputReceptor* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelOutputReceptor* self);
  uint32_t(ZEL_CALL* Release)(ZelOutputReceptor* self);
  /* The stream to write into; no reference is handed over. */
  ZelResult(ZEL_CALL* SetOutputStream)(ZelOutputReceptor* self, ZelHostStream* stream);
  ZelResult(ZEL_CALL* ReservedOperation)(ZelOutputReceptor* self, uint32_t value);
} ZelOutputReceptorVtbl;
struct ZelOutputReceptor {
  const ZelOutputReceptorVtbl* lpVtbl;
};

/* Slots 5 and 6: the receptor learns the sound and chooses its delivery. */
typedef struct ZelDescribedReceptor ZelDescribedReceptor;
typedef struct ZelDescribedReceptorVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelDescribedReceptor* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelDescribedReceptor* self);
  uint32_t(ZEL_CALL* Release)(ZelDescribedReceptor* self);
  ZelResult(ZEL_CALL* SetOutputStream)(ZelDescribedReceptor* self, ZelHostStream* stream);
  ZelResult(ZEL_CALL* ReservedOperation)(ZelDescribedReceptor* self, uint32_t value);
  /* The offer: rates[rateCount], zero, depths[depthCount], formats and
   * decoders (null first, then the choice). The receptor answers by
   * overwriting formats[0] and decoders[0]; left null, it chose nothing. */
  ZelResult(ZEL_CALL* NegotiateFormat)(ZelDescribedReceptor* self, uint32_t rateCount,
                                       const uint32_t* rates, uint32_t zero, uint32_t depthCount,
                                       const uint32_t* depths, uint32_t formatCount,
                                       ZelGuid* formats, uint32_t decoderCount, ZelGuid* decoders);
  /* The description stays the caller's; the receptor copies what it needs. */
  ZelResult(ZEL_CALL* SetDescription)(ZelDescribedReceptor* self, ZelSoundDescription* description);
} ZelDescribedReceptorVtbl;
struct ZelDescribedReceptor {
  const ZelDescribedReceptorVtbl* lpVtbl;
};

/* Takes the sound block by block in buffers it lends. */
typedef struct ZelSoundReceptor ZelSoundReceptor;
typedef struct ZelSoundReceptorVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelSoundReceptor* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelSoundReceptor* self);
  uint32_t(ZEL_CALL* Release)(ZelSoundReceptor* self);
  ZelResult(ZEL_CALL* SetOutputStream)(ZelSoundReceptor* self, ZelHostStream* stream);
  ZelResult(ZEL_CALL* ReservedOperation)(ZelSoundReceptor* self, uint32_t value);
  ZelResult(ZEL_CALL* NegotiateFormat)(ZelSoundReceptor* self, uint32_t rateCount,
                                       const uint32_t* rates, uint32_t zero, uint32_t depthCount,
                                       const uint32_t* depths, uint32_t formatCount,
                                       ZelGuid* formats, uint32_t decoderCount, ZelGuid* decoders);
  ZelResult(ZEL_CALL* SetDescription)(ZelSoundReceptor* self, ZelSoundDescription* description);
  /* Lends *buffer of *capacity bytes; the reader gives it back with
   * PutBuffer. A null buffer reads nothing. sizeHint is the sound stream's
   * GetSize, the same on every call: the data size (the file size for the
   * whole file), in the file's bytes, so for decoded delivery it counts
   * compressed bytes, not the decoded ones delivered. It is not what
   * remains. */
  ZelResult(ZEL_CALL* GetBuffer)(ZelSoundReceptor* self, uint32_t sizeHint, void** buffer,
                                 uint32_t* capacity);
  /* The lent buffer back, with count bytes of sound in it. */
  ZelResult(ZEL_CALL* PutBuffer)(ZelSoundReceptor* self, void* buffer, uint32_t count);
} ZelSoundReceptorVtbl;
struct ZelSoundReceptor {
  const ZelSoundReceptorVtbl* lpVtbl;
};

/* Takes the sound stream and reads from it by itself. */
typedef struct ZelSoundStreamReceptor ZelSoundStreamReceptor;
typedef struct ZelSoundStreamReceptorVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelSoundStreamReceptor* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelSoundStreamReceptor* self);
  uint32_t(ZEL_CALL* Release)(ZelSoundStreamReceptor* self);
  ZelResult(ZEL_CALL* SetOutputStream)(ZelSoundStreamReceptor* self, ZelHostStream* stream);
  ZelResult(ZEL_CALL* ReservedOperation)(ZelSoundStreamReceptor* self, uint32_t value);
  ZelResult(ZEL_CALL* NegotiateFormat)(ZelSoundStreamReceptor* self, uint32_t rateCount,
                                       const uint32_t* rates, uint32_t zero, uint32_t depthCount,
                                       const uint32_t* depths, uint32_t formatCount,
                                       ZelGuid* formats, uint32_t decoderCount, ZelGuid* decoders);
  ZelResult(ZEL_CALL* SetDescription)(ZelSoundStreamReceptor* self,
                                      ZelSoundDescription* description);
  /* The stream, rewound; no reference is handed over: AddRef it to keep it. */
  ZelResult(ZEL_CALL* SetStream)(ZelSoundStreamReceptor* self, ZelSoundStream* stream);
} ZelSoundStreamReceptorVtbl;
struct ZelSoundStreamReceptor {
  const ZelSoundStreamReceptorVtbl* lpVtbl;
};

typedef struct ZelSoundReader ZelSoundReader;
typedef struct ZelSoundReaderVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelSoundReader* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelSoundReader* self);
  uint32_t(ZEL_CALL* Release)(ZelSoundReader* self);
  /* 2: ZelIID_SoundReceptor, then ZelIID_SoundStreamReceptor. */
  ZelResult(ZEL_CALL* CountReceptorKinds)(ZelSoundReader* self, uint32_t* count);
  /* ZelErrNotSupported, *kind untouched, for an index it does not have. */
  ZelResult(ZEL_CALL* GetReceptorKind)(ZelSoundReader* self, uint32_t index, ZelGuid* kind);
  /* Attaches the file: anything the host's OpenReadStream understands; the
   * reader keeps a reference and starts its next Push from the header. */
  ZelResult(ZEL_CALL* SetSource)(ZelSoundReader* self, ZelUnknown* source);
  ZelResult(ZEL_CALL* SetProperties)(ZelSoundReader* self, ZelDictionary* properties);
  ZelResult(ZEL_CALL* GetProperties)(ZelSoundReader* self, ZelDictionary** properties);
  ZelResult(ZEL_CALL* GetDefaultProperties)(ZelSoundReader* self, ZelDictionary** properties);
  ZelResult(ZEL_CALL* UnsupportedLookup)(ZelSoundReader* self, uint32_t value, uint32_t* out);
  /* ZelStatusIgnored. */
  ZelResult(ZEL_CALL* IgnoredPair)(ZelSoundReader* self, uint32_t a, uint32_t b);
  ZelResult(ZEL_CALL* UnsupportedGet)(ZelSoundReader* self, uint32_t* out);
  ZelResult(ZEL_CALL* UnsupportedGetFlagged)(ZelSoundReader* self, uint32_t value, uint8_t* flag,
                                             uint32_t* out);
  ZelResult(ZEL_CALL* UnsupportedSet)(ZelSoundReader* self, uint32_t value);
  /* Delivers to receptor of the given kind. To a SoundReceptor one block a
   * call: ZelErrMoreData while more remains, 0 with the last, any other code
   * a failure (the next Push starts over). */
  ZelResult(ZEL_CALL* Push)(ZelSoundReader* self, ZelUnknown* receptor, const ZelGuid* kind);
  /* The reader's own steps, reached through its table; a host does not call them. */
  ZelResult(ZEL_CALL* ParseHeader)(ZelSoundReader* self, ZelHostStream* stream,
                                   ZelSoundDescription* description);
  ZelResult(ZEL_CALL* OpenSource)(ZelSoundReader* self, ZelUnknown* source, ZelSoundStream** stream,
                                  ZelHostStream** hostStream);
  ZelResult(ZEL_CALL* ReadBlock)(ZelSoundReader* self, ZelSoundStream* stream,
                                 ZelSoundReceptor* receptor, uint32_t sizeHint, uint32_t* position);
} ZelSoundReaderVtbl;
struct ZelSoundReader {
  const ZelSoundReaderVtbl* lpVtbl;
};

/* The byte stream of the sound data: the thirteen HostStream slots with
 * positions of the delivery and the host's sample form (16-bit big-endian,
 * 8-bit signed), then five of its own. */
typedef struct ZelSoundStreamVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelSoundStream* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelSoundStream* self);
  uint32_t(ZEL_CALL* Release)(ZelSoundStream* self);
  ZelResult(ZEL_CALL* Open)(ZelSoundStream* self, uint32_t mode, uint32_t access);
  ZelResult(ZEL_CALL* Close)(ZelSoundStream* self);
  /* 0, or ZelErrEndOfData with the last bytes; a decoded Read may deliver
   * less than asked before the end. */
  ZelResult(ZEL_CALL* Read)(ZelSoundStream* self, void* buffer, uint32_t count, uint32_t* read);
  ZelResult(ZEL_CALL* ReadRaw)(ZelSoundStream* self, void* buffer, uint32_t count, uint32_t* read);
  ZelResult(ZEL_CALL* Write)(ZelSoundStream* self, const void* buffer, uint32_t count,
                             uint32_t* written);
  ZelResult(ZEL_CALL* Tell)(ZelSoundStream* self, uint32_t* position);
  ZelResult(ZEL_CALL* Seek)(ZelSoundStream* self, uint32_t position);
  ZelResult(ZEL_CALL* GetSize)(ZelSoundStream* self, uint32_t* size);
  ZelResult(ZEL_CALL* Flush)(ZelSoundStream* self);
  ZelResult(ZEL_CALL* Control)(ZelSoundStream* self, uint32_t a, uint32_t b);
  /* The file's stream; the sound stream keeps a reference. */
  ZelResult(ZEL_CALL* SetHostStream)(ZelSoundStream* self, ZelHostStream* stream);
  ZelResult(ZEL_CALL* PrepareDecoder)(ZelSoundStream* self, void* unused);
  /* *anchor receives a new Dictionary for the caller, or null on failure. */
  ZelResult(ZEL_CALL* GetAnchor)(ZelSoundStream* self, ZelDictionary** anchor);
  /* "Anchor_TimeStart" (type 10) or "Anchor_FrameStart" (type 3). */
  ZelResult(ZEL_CALL* GoToAnchor)(ZelSoundStream* self, ZelDictionary* anchor);
  ZelResult(ZEL_CALL* GetBufferSize)(ZelSoundStream* self, uint32_t* size);
} ZelSoundStreamVtbl;
struct ZelSoundStream {
  const ZelSoundStreamVtbl* lpVtbl;
};

typedef struct ZelSoundWriter ZelSoundWriter;
typedef struct ZelSoundWriterVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelSoundWriter* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelSoundWriter* self);
  uint32_t(ZEL_CALL* Release)(ZelSoundWriter* self);
  ZelResult(ZEL_CALL* CountReceptorKinds)(ZelSoundWriter* self, uint32_t* count);
  ZelResult(ZEL_CALL* GetReceptorKind)(ZelSoundWriter* self, uint32_t index, ZelGuid* kind);
  /* A reader that delivers to a SoundReceptor, else ZelErrReceptorNotSupported. */
  ZelResult(ZEL_CALL* SetSource)(ZelSoundWriter* self, ZelSoundReader* reader);
  ZelResult(ZEL_CALL* SetProperties)(ZelSoundWriter* self, ZelDictionary* properties);
  /* One new reference for the caller. */
  ZelResult(ZEL_CALL* GetProperties)(ZelSoundWriter* self, ZelDictionary** properties);
  ZelResult(ZEL_CALL* GetDefaultProperties)(ZelSoundWriter* self, ZelDictionary** properties);
  ZelResult(ZEL_CALL* UnsupportedLookup)(ZelSoundWriter* self, uint32_t value, uint32_t* out);
  ZelResult(ZEL_CALL* GetEstimate)(ZelSoundWriter* self, uint32_t* estimate);
  /* Pushes the source into the class's own receptor, which writes nothing. */
  ZelResult(ZEL_CALL* WriteToTarget)(ZelSoundWriter* self, ZelUnknown* target);
  /* The stream stays the caller's. */
  ZelResult(ZEL_CALL* WriteToStream)(ZelSoundWriter* self, ZelHostStream* stream);
} ZelSoundWriterVtbl;
struct ZelSoundWriter {
  const ZelSoundWriterVtbl* lpVtbl;
};

typedef struct ZelModuleShutdown ZelModuleShutdown;
typedef struct ZelModuleShutdownVtbl {
  ZelResult(ZEL_CALL* QueryInterface)(ZelModuleShutdown* self, const ZelGuid* id, void** object);
  uint32_t(ZEL_CALL* AddRef)(ZelModuleShutdown* self);
  uint32_t(ZEL_CALL* Release)(ZelModuleShutdown* self);
  /* Releases the codec library for the whole module; the next import binds it again. */
  ZelResult(ZEL_CALL* Shutdown)(ZelModuleShutdown* self);
} ZelModuleShutdownVtbl;
struct ZelModuleShutdown {
  const ZelModuleShutdownVtbl* lpVtbl;
};

ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(offsetof(ZelClassRegistrationVtbl, Register) == ZEL_SLOT(3), ClassRegistration_Register);
ZEL_STATIC_ASSERT(sizeof(ZelFormatIdentityVtbl) == ZEL_SLOT(3), FormatIdentity_size);
ZEL_STATIC_ASSERT(offsetof(ZelOutputReceptorVtbl, SetOutputStream) == ZEL_SLOT(3), OutputReceptor_SetOutputStream);
ZEL_STATIC_ASSERT(offsetof(ZelOutputReceptorVtbl, ReservedOperation) == ZEL_SLOT(4), OutputReceptor_ReservedOperation);
ZEL_STATIC_ASSERT(offsetof(ZelDescribedReceptorVtbl, NegotiateFormat) == ZEL_SLOT(5), DescribedReceptor_NegotiateFormat);
ZEL_STATIC_ASSERT(offsetof(ZelDescribedReceptorVtbl, SetDescription) == ZEL_SLOT(6), DescribedReceptor_SetDescription);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReceptorVtbl, SetOutputStream) == ZEL_SLOT(3), SoundReceptor_SetOutputStream);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReceptorVtbl, ReservedOperation) == ZEL_SLOT(4), SoundReceptor_ReservedOperation);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReceptorVtbl, NegotiateFormat) == ZEL_SLOT(5), SoundReceptor_NegotiateFormat);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReceptorVtbl, SetDescription) == ZEL_SLOT(6), SoundReceptor_SetDescription);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReceptorVtbl, GetBuffer) == ZEL_SLOT(7), SoundReceptor_GetBuffer);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReceptorVtbl, PutBuffer) == ZEL_SLOT(8), SoundReceptor_PutBuffer);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamReceptorVtbl, NegotiateFormat) == ZEL_SLOT(5), SoundStreamReceptor_NegotiateFormat);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamReceptorVtbl, SetDescription) == ZEL_SLOT(6), SoundStreamReceptor_SetDescription);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamReceptorVtbl, SetStream) == ZEL_SLOT(7), SoundStreamReceptor_SetStream);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, CountReceptorKinds) == ZEL_SLOT(3), SoundReader_CountReceptorKinds);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, GetReceptorKind) == ZEL_SLOT(4), SoundReader_GetReceptorKind);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, SetSource) == ZEL_SLOT(5), SoundReader_SetSource);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, SetProperties) == ZEL_SLOT(6), SoundReader_SetProperties);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, GetProperties) == ZEL_SLOT(7), SoundReader_GetProperties);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, GetDefaultProperties) == ZEL_SLOT(8), SoundReader_GetDefaultProperties);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, UnsupportedLookup) == ZEL_SLOT(9), SoundReader_UnsupportedLookup);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, IgnoredPair) == ZEL_SLOT(10), SoundReader_IgnoredPair);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, UnsupportedGet) == ZEL_SLOT(11), SoundReader_UnsupportedGet);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, UnsupportedGetFlagged) == ZEL_SLOT(12), SoundReader_UnsupportedGetFlagged);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, UnsupportedSet) == ZEL_SLOT(13), SoundReader_UnsupportedSet);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, Push) == ZEL_SLOT(14), SoundReader_Push);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, ParseHeader) == ZEL_SLOT(15), SoundReader_ParseHeader);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, OpenSource) == ZEL_SLOT(16), SoundReader_OpenSource);
ZEL_STATIC_ASSERT(offsetof(ZelSoundReaderVtbl, ReadBlock) == ZEL_SLOT(17), SoundReader_ReadBlock);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, Open) == ZEL_SLOT(3), SoundStream_Open);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, Read) == ZEL_SLOT(5), SoundStream_Read);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, Control) == ZEL_SLOT(12), SoundStream_Control);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, SetHostStream) == ZEL_SLOT(13), SoundStream_SetHostStream);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, PrepareDecoder) == ZEL_SLOT(14), SoundStream_PrepareDecoder);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, GetAnchor) == ZEL_SLOT(15), SoundStream_GetAnchor);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, GoToAnchor) == ZEL_SLOT(16), SoundStream_GoToAnchor);
ZEL_STATIC_ASSERT(offsetof(ZelSoundStreamVtbl, GetBufferSize) == ZEL_SLOT(17), SoundStream_GetBufferSize);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, CountReceptorKinds) == ZEL_SLOT(3), SoundWriter_CountReceptorKinds);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, GetReceptorKind) == ZEL_SLOT(4), SoundWriter_GetReceptorKind);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, SetSource) == ZEL_SLOT(5), SoundWriter_SetSource);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, SetProperties) == ZEL_SLOT(6), SoundWriter_SetProperties);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, GetProperties) == ZEL_SLOT(7), SoundWriter_GetProperties);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, GetDefaultProperties) == ZEL_SLOT(8), SoundWriter_GetDefaultProperties);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, UnsupportedLookup) == ZEL_SLOT(9), SoundWriter_UnsupportedLookup);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, GetEstimate) == ZEL_SLOT(10), SoundWriter_GetEstimate);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, WriteToTarget) == ZEL_SLOT(11), SoundWriter_WriteToTarget);
ZEL_STATIC_ASSERT(offsetof(ZelSoundWriterVtbl, WriteToStream) == ZEL_SLOT(12), SoundWriter_WriteToStream);
ZEL_STATIC_ASSERT(offsetof(ZelModuleShutdownVtbl, Shutdown) == ZEL_SLOT(3), ModuleShutdown_Shutdown);

#ifdef __cplusplus
namespace zel {

class SoundStream;

class ClassRegistration : public Unknown {
 public:
  // Writes the class's registry entries; context goes to every CreateEntry.
  virtual Result ZEL_CALL Register(ClassRegistry* registry, uint32_t context) = 0;

 protected:
  ~ClassRegistration() = default;
};

// No operations of its own: its registry entry describes the format.
class FormatIdentity : public Unknown {
 protected:
  ~FormatIdentity() = default;
};

// Slots 3 and 4 of every receptor.
class OutputReceptor : public Unknown {
 public:
  // The stream to write into; no reference is handed over.
  virtual Result ZEL_CALL SetOutputStream(HostStream* stream) = 0;
  virtual Result ZEL_CALL ReservedOperation(uint32_t value) = 0;

 protected:
  ~OutputReceptor() = default;
};

// Slots 5 and 6: the receptor learns the sound and chooses its delivery.
class DescribedReceptor : public OutputReceptor {
 public:
  // The receptor answers by overwriting formats[0] and decoders[0]; a null
  // first entry means it chose nothing from that list.
  virtual Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t* rates,
                                          uint32_t zero, uint32_t depthCount,
                                          const uint32_t* depths, uint32_t formatCount,
                                          Guid* formats, uint32_t decoderCount,
                                          Guid* decoders) = 0;
  // The description stays the caller's; the receptor copies what it needs.
  virtual Result ZEL_CALL SetDescription(SoundDescription* description) = 0;

 protected:
  ~DescribedReceptor() = default;
};

// Takes the sound block by block in buffers it lends.
class SoundReceptor : public DescribedReceptor {
 public:
  // Lends a buffer of *capacity bytes; the caller gives it back with PutBuffer.
  // sizeHint is the stream's whole size in file bytes, the same on every call.
  virtual Result ZEL_CALL GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) = 0;
  virtual Result ZEL_CALL PutBuffer(void* buffer, uint32_t count) = 0;

 protected:
  ~SoundReceptor() = default;
};

// Takes the sound stream and reads from it by itself.
class SoundStreamReceptor : public DescribedReceptor {
 public:
  virtual Result ZEL_CALL SetStream(SoundStream* stream) = 0;

 protected:
  ~SoundStreamReceptor() = default;
};

class SoundReader : public Unknown {
 public:
  virtual Result ZEL_CALL CountReceptorKinds(uint32_t* count) = 0;
  // Leaves *kind untouched for an index it does not have.
  virtual Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) = 0;
  virtual Result ZEL_CALL SetSource(Unknown* source) = 0;
  virtual Result ZEL_CALL SetProperties(Dictionary* properties) = 0;
  virtual Result ZEL_CALL GetProperties(Dictionary** properties) = 0;
  virtual Result ZEL_CALL GetDefaultProperties(Dictionary** properties) = 0;
  virtual Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t* out) = 0;
  virtual Result ZEL_CALL IgnoredPair(uint32_t a, uint32_t b) = 0;
  virtual Result ZEL_CALL UnsupportedGet(uint32_t* out) = 0;
  virtual Result ZEL_CALL UnsupportedGetFlagged(uint32_t value, uint8_t* flag, uint32_t* out) = 0;
  virtual Result ZEL_CALL UnsupportedSet(uint32_t value) = 0;
  // ErrMoreData: one block went to a SoundReceptor and the caller calls again.
  virtual Result ZEL_CALL Push(Unknown* receptor, const Guid& kind) = 0;
  // The reader's own steps, reached through its table.
  virtual Result ZEL_CALL ParseHeader(HostStream* stream, SoundDescription* description) = 0;
  virtual Result ZEL_CALL OpenSource(Unknown* source, SoundStream** stream,
                                     HostStream** hostStream) = 0;
  virtual Result ZEL_CALL ReadBlock(SoundStream* stream, SoundReceptor* receptor,
                                    uint32_t sizeHint, uint32_t* position) = 0;

 protected:
  ~SoundReader() = default;
};

// The byte stream of the sound data: the thirteen HostStream slots with
// data-relative positions and the host's sample form, then five of its own.
class SoundStream : public HostStream {
 public:
  virtual Result ZEL_CALL SetHostStream(HostStream* stream) = 0;
  virtual Result ZEL_CALL PrepareDecoder(void* unused) = 0;
  // *anchor receives a new Dictionary for the caller, or null on failure.
  virtual Result ZEL_CALL GetAnchor(Dictionary** anchor) = 0;
  virtual Result ZEL_CALL GoToAnchor(Dictionary* anchor) = 0;
  virtual Result ZEL_CALL GetBufferSize(uint32_t* size) = 0;

 protected:
  ~SoundStream() = default;
};

class SoundWriter : public Unknown {
 public:
  virtual Result ZEL_CALL CountReceptorKinds(uint32_t* count) = 0;
  virtual Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) = 0;
  virtual Result ZEL_CALL SetSource(SoundReader* reader) = 0;
  virtual Result ZEL_CALL SetProperties(Dictionary* properties) = 0;
  // One new reference for the caller.
  virtual Result ZEL_CALL GetProperties(Dictionary** properties) = 0;
  virtual Result ZEL_CALL GetDefaultProperties(Dictionary** properties) = 0;
  virtual Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t* out) = 0;
  virtual Result ZEL_CALL GetEstimate(uint32_t* estimate) = 0;
  virtual Result ZEL_CALL WriteToTarget(Unknown* target) = 0;
  // The stream stays the caller's.
  virtual Result ZEL_CALL WriteToStream(HostStream* stream) = 0;

 protected:
  ~SoundWriter() = default;
};

class ModuleShutdown : public Unknown {
 public:
  // Releases the codec library for the whole module.
  virtual Result ZEL_CALL Shutdown() = 0;

 protected:
  ~ModuleShutdown() = default;
};

}  // namespace zel
#endif

#endif
