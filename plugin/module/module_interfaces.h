#pragma once

#include <cstdint>

#include "host_objects.h"
#include "sound_description.h"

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
