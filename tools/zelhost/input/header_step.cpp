/*
 * Parses a file's header through the instance's own reader: the reader makes the stream and file
 * objects from the source, the stream is opened, and only then is the header parsed.
 */
#include "tools/zelhost/input/header_step.h"

#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel::tool {

Result HeaderThroughReader(host::Host& host, host::Instance& instance, const std::string& path,
                           SoundDescription* description) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  if (!reader) return ErrNoInterface;
  auto source = host.FileAt(path);
  host::Ref<SoundStream> stream;
  host::Ref<HostStream> file;
  Result r = reader->OpenSource(source.Get(), stream.Put(), file.Put());
  if (r != Ok) return r;
  if ((r = stream->Open(0, 2)) != Ok) return r;
  r = reader->ParseHeader(file.Get(), description);
  // Closed whether or not parsing succeeded; the parse result is returned.
  stream->Close();
  return r;
}

}  // namespace zel::tool
