/*
 * Gets a file service from the host and has it open a source for reading, for tests that need a
 * bare host stream.
 */
#include "host_streams.h"

#include <gtest/gtest.h>

namespace zel::testing {

host::Ref<HostStream> OpenReadStream(host::Host& host, Unknown* source) {
  host::Ref<FileService> files;
  host::Ref<HostStream> stream;
  FileFormatSpec formatSpec{};
  if (host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()) != Ok ||
      files->OpenReadStream(source, &formatSpec, stream.Put()) != Ok || stream->Open(0, 2) != Ok) {
    ADD_FAILURE() << "the host opened no stream";
    // A stream may already be held when its Open fails; dropping it keeps the result empty.
    stream.Reset();
  }
  return stream;
}

}  // namespace zel::testing
