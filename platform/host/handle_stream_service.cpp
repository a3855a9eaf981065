/*
 * Opens streams on the memory behind a handle. The work finds the handle's block in the host's
 * table and passes it to a new BlockStream with rules taken from the arguments; HandingOut
 * releases that stream again if a failure is planned for after the work.
 */
#include "platform/host/handing_out.h"
#include "platform/host/block_stream.h"
#include "platform/host/host.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// The meaning of the four values is written in host_services.h.
class HandleStreamServiceObject final : public HostObject<HandleStreamService> {
 public:
  explicit HandleStreamServiceObject(Host& host)
      : HostObject(host, "HandleStreamService", IID_HandleStreamService) {}

  Result ZEL_CALL Reserved(SlotTag<3>*) override { return ErrNotSupported; }

  Result ZEL_CALL OpenHandleStream(uint32_t handle, uint32_t a, uint32_t b, uint32_t c,
                                   uint32_t d, HostStream** stream) override {
    static const Operation kOpenHandleStream =
        Operation::Named("HandleStreamService.OpenHandleStream");
    return Guarded([&]() -> Result {
      if (stream == nullptr) return ErrInvalidArgument;
      *stream = nullptr;
      return HandingOut(TheHost().Enter(kOpenHandleStream, handle, a, b, c, d), stream, [&]() -> Result {
        SharedBlock block = TheHost().Handles().Find(handle);
        // The stream is still null here, so HandingOut has nothing to release.
        if (block == nullptr) return ErrInvalidHandle;
        BlockStream::Rules rules;
        // Any nonzero value counts as set: a = 1, c = 0, d = 2 gives a readable stream that owns
        // its handle. b is passed to Enter but sets no rule.
        rules.readable = a != 0;
        rules.writable = c != 0;
        rules.handle = handle;
        rules.ownsHandle = d != 0;
        *stream = new BlockStream(TheHost(), std::move(block), rules);
        return 0;
      });
    });
  }
};

}  // namespace

void NewHandleStreamService(Host& host, void** object) {
  *object = static_cast<HandleStreamService*>(new HandleStreamServiceObject(host));
}

}  // namespace zel::host
