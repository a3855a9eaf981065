#pragma once

#include <zel/counted_ref.h>
#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>
#include "stream_form.h"

namespace zel {

// The sound data of the instance's file, read after its header. Positions
// count bytes of the data chunk unless the receptor chose the whole file;
// plain samples come out in the host's form, coded ones through the decoder.
// What the reader's header step settles (the description, DeliveryFlags,
// CodecId, CodecBlockSize) is read from the owner at each call until the
// decoder is prepared, the header step's last act; from then on the stream
// keeps that form for its life, so a stream a receptor kept reads as it was
// handed over whatever a later delivery on the instance chooses.
class SoundStreamObject final : public InterfaceObject<SoundStreamObject, SoundStream> {
 public:
  static constexpr uint32_t kDecodeBufferSize = 0x10000;

  explicit SoundStreamObject(InstanceRecord* owner) : InterfaceObject(owner) {}
  ~SoundStreamObject();

  Result ZEL_CALL Open(uint32_t mode, uint32_t access) override;
  Result ZEL_CALL Close() override;
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* delivered) override;
  Result ZEL_CALL ReadRaw(void* buffer, uint32_t count, uint32_t* read) override;
  Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override;
  Result ZEL_CALL Tell(uint32_t* position) override;
  Result ZEL_CALL Seek(uint32_t position) override;
  Result ZEL_CALL GetSize(uint32_t* size) override;
  Result ZEL_CALL Flush() override;
  Result ZEL_CALL Control(uint32_t a, uint32_t b) override;
  Result ZEL_CALL SetHostStream(HostStream* stream) override;
  Result ZEL_CALL PrepareDecoder(void* unused) override;
  Result ZEL_CALL GetAnchor(Dictionary** anchor) override;
  Result ZEL_CALL GoToAnchor(Dictionary* anchor) override;
  Result ZEL_CALL GetBufferSize(uint32_t* size) override;

 private:
  const StreamForm& Form() const {
    if (!formFixed_) form_ = FormOf(*Owner());
    return form_;
  }
  bool WholeFile() const { return Form().WholeFile(); }
  bool Decoded() const { return Form().Decoded(); }

  // sound_stream_read.cpp
  Result ReadPlain(uint8_t* buffer, uint32_t end, uint32_t* count, uint32_t* total);
  // The file's next byte, as stored, after *total bytes of the buffer.
  Result ReadLastByte(uint8_t* buffer, uint32_t* total);
  Result ReadDecoded(uint8_t* buffer, uint32_t end, uint32_t count, uint32_t* total);
  bool NoSampleLeft(uint32_t position, uint32_t end) const;
  Result DecodeBlock(uint32_t size, uint8_t* cursor, uint32_t remaining, uint32_t* got);
  Result TakeDecoded(uint8_t* cursor, uint32_t produced, uint32_t* got);

  // decoder_setup.cpp
  Result SetUpDecoder(CountedRef<HandleStreamService>* streams);
  // Releases the decoder, its properties, both decode streams and the decode
  // buffer. End is called first when endDecoder is set and the decoder began.
  void ReleaseDecoder(bool endDecoder);
  // Ends a begun decoder so the next block begins it again.
  void RestartDecoder();
  void GiveBackDecodeHandle();

  mutable StreamForm form_;
  bool formFixed_ = false;
  CountedRef<HostStream> input_;
  bool inputOpen_ = false;
  CountedRef<SoundStreamFilter> decoder_;
  bool decoderBegun_ = false;
  CountedRef<HostStream> decodeWriter_;
  CountedRef<HostStream> decodeReader_;
  uint32_t decodeHandle_ = 0;
  CountedRef<HandleService> handleService_;  // the decode buffer's
  // Given to the decoder's Begin and kept for the decoder's life: the
  // decoder reads each block's size from this same Dictionary.
  CountedRef<Dictionary> blockProperties_;
};

}  // namespace zel
