#include "platform/host/block_stream.h"
#include "platform/host/host.h"
#include "platform/host/host_services.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

namespace {

// OpenHandleStream (handle, a, b, c, d): a non-zero lets the stream read,
// c non-zero lets it write, d non-zero gives it the handle, which it frees
// when it goes (if still open). b is accepted and has no meaning here. So the
// decode writer (0,0,1,0) only writes, the reader (1,1,0,0) only reads, and
// neither owns the handle: whoever allocated it frees it, once. The memory
// itself lives on while any stream uses it, even after FreeHandle. Open never
// empties a handle's memory.
class HandleStreamServiceObject final : public HostObject<HandleStreamService> {
 public:
  explicit HandleStreamServiceObject(Host& host)
      : HostObject(host, "HandleStreamService", IID_HandleStreamService) {}

  Result ZEL_CALL Reserved(SlotTag<3>*) override { return ErrNotSupported; }

  Result ZEL_CALL OpenHandleStream(uint32_t handle, uint32_t a, uint32_t b, uint32_t c,
                                   uint32_t d, HostStream** stream) override {
    return Guarded([&]() -> Result {
      if (stream == nullptr) return ErrInvalidArgument;
      *stream = nullptr;
      if (Result fault =
              TheHost().Enter("HandleStreamService.OpenHandleStream", "", handle, a, b, c, d))
        return fault;
      SharedBlock block = TheHost().Handles().Find(handle);
      if (block == nullptr) return ErrInvalidHandle;
      BlockStream::Rules rules;
      rules.readable = a != 0;
      rules.writable = c != 0;
      rules.ownedHandle = d != 0 ? handle : 0;
      *stream = new BlockStream(TheHost(), std::move(block), rules);
      return 0;
    });
  }
};

}  // namespace

void NewHandleStreamService(Host& host, void** object) {
  *object = static_cast<HandleStreamService*>(new HandleStreamServiceObject(host));
}

}  // namespace zel::host
