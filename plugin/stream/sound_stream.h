#pragma once

#include "plugin/module/interface_object.h"
#include "plugin/module/module_interfaces.h"

namespace zel {

// The sound data of the instance's file, read after its header.
class SoundStreamObject final : public InterfaceObject<SoundStreamObject, SoundStream> {
 public:
  static constexpr uint32_t kDecodeBufferSize = 0x10000;

  explicit SoundStreamObject(InstanceRecord* owner) : InterfaceObject(owner) {}
  ~SoundStreamObject();

  Result ZEL_CALL Open(uint32_t mode, uint32_t access) override;
  Result ZEL_CALL Close() override;
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) override;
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
  HostStream* input_ = nullptr;
  bool inputOpen_ = false;
  SoundStreamFilter* decoder_ = nullptr;
  HostStream* decodeWriter_ = nullptr;
  HostStream* decodeReader_ = nullptr;
};

}  // namespace zel
