#pragma once

#include <zel/counted_ref.h>
#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>

namespace zel {

// Imports a ZEL file: attaches a source, parses its header, agrees the form
// of delivery with a receptor and delivers the sound to it, block by block
// or as the instance's SoundStream.
class SoundReaderObject final : public InterfaceObject<SoundReaderObject, SoundReader> {
 public:
  explicit SoundReaderObject(InstanceRecord* owner) : InterfaceObject(owner) {}
  ~SoundReaderObject();

  Result ZEL_CALL CountReceptorKinds(uint32_t* count) override;
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) override;
  Result ZEL_CALL SetSource(Unknown* source) override;
  Result ZEL_CALL SetProperties(Dictionary* properties) override;
  Result ZEL_CALL GetProperties(Dictionary** properties) override;
  Result ZEL_CALL GetDefaultProperties(Dictionary** properties) override;
  Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t* out) override;
  Result ZEL_CALL IgnoredPair(uint32_t a, uint32_t b) override;
  Result ZEL_CALL UnsupportedGet(uint32_t* out) override;
  Result ZEL_CALL UnsupportedGetFlagged(uint32_t value, uint8_t* flag, uint32_t* out) override;
  Result ZEL_CALL UnsupportedSet(uint32_t value) override;
  Result ZEL_CALL Push(Unknown* receptor, const Guid& kind) override;
  Result ZEL_CALL ParseHeader(HostStream* stream, SoundDescription* description) override;
  Result ZEL_CALL OpenSource(Unknown* source, SoundStream** stream,
                             HostStream** hostStream) override;
  Result ZEL_CALL ReadBlock(SoundStream* stream, SoundReceptor* receptor, uint32_t sizeHint,
                            uint32_t* position) override;

 private:
  // sound_reader_push.cpp
  Result HeaderStep(DescribedReceptor* receptor);
  // Whether the held delivery was negotiated with this receptor. The class's
  // own receptors, which keep nothing and answer alike, are one receptor.
  bool NegotiatedWith(const void* receptor) const;
  // Ends the delivery under way for a receptor other than its own.
  void EndHeldDelivery();
  Result Negotiate(DescribedReceptor* receptor);
  Result DeliverBlock(SoundReceptor* receptor);
  // Whether a whole unit of sound lies between position and size.
  bool SoundRemains(uint32_t position, uint32_t size) const;
  Result HandOver(SoundStreamReceptor* receptor);
  // Closes the stream and lets go of it: the next Push starts over.
  void EndDelivery();
  // Lets go of the stream without closing it.
  void LetGoOfStream();

  CountedRef<Unknown> source_;
  CountedRef<SoundStream> stream_;
  bool headerDone_ = false;
  uint32_t deliveryPosition_ = 0;
  // The receptor the held delivery was negotiated with, known by its address
  // alone (never called through here), whether it is the class's own, and
  // whether the stream went to it.
  const void* receptor_ = nullptr;
  bool ownReceptor_ = false;
  bool handedOver_ = false;
};

}  // namespace zel
