#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/codec/riff_head.h"
#include "platform/host/file_source.h"
#include "plugin/module/codec_records.h"
#include "plugin/module/identifiers.h"
#include "plugin/module/module_interfaces.h"
#include "report.h"
#include "session.h"

namespace zel::tool {
namespace {

constexpr const char* kInfoHelp =
    "usage: zelhost info FILE [--json] [--module PATH]\n"
    "Runs the module's header step on FILE and prints what it found, one\n"
    "key: value line each, or one JSON object with --json.\n";

// Opens the file as the reader opens its source: through the host's file
// service, with the format the registration made known.
Result OpenSource(Session& session, const std::string& path, host::Ref<HostStream>* stream) {
  HostCallback* callback = session.Host().Callback();
  host::Ref<FileService> files;
  host::Ref<FormatService> formats;
  Result r = callback->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid());
  if (r == Ok) r = callback->CreateInstance(HostServicesClass, IID_FormatService, formats.PutVoid());
  if (r != Ok) return r;
  FileFormatSpec formatSpec{};
  formatSpec.One = 1;
  formatSpec.AllOnes = 0xFFFFFFFF;
  formatSpec.MaxPositive = 0x7FFFFFFF;
  if ((r = formats->LookupFormat("kTavCfFormat_ZEL", &formatSpec)) != Ok) return r;
  auto source = session.Host().FileAt(path);
  if ((r = files->OpenReadStream(source.Get(), &formatSpec, stream->Put())) != Ok) return r;
  return (*stream)->Open(0, 2);
}

// The format tag, which the description does not keep, from the file's head.
uint16_t FormatTagOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(kHeadBufferSize);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  const auto format = codec::ReadHeadFormat(head);
  return format ? format->formatTag : 0;
}

}  // namespace

int Info(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--help", "--json"}, {"--module"});
  if (line.Has("--help")) {
    std::cout << kInfoHelp;
    return 0;
  }
  if (line.Positional().size() != 1) throw UsageError{"info needs one FILE"};
  const std::string& path = line.Positional()[0];
  const auto modulePath = line.Value("--module");
  try {
    Session session(ModulePath(modulePath ? &*modulePath : nullptr));
    host::Ref<HostStream> stream;
    Result r = OpenSource(session, path, &stream);
    if (r == Ok) {
      auto reader = session.Instance().Interface<SoundReader>(IID_SoundReader);
      r = reader ? reader->ParseHeader(stream.Get(), &session.Instance().Record()->Description)
                 : ErrNoInterface;
      stream->Close();
    }
    if (r != Ok) {
      std::cerr << "zelhost: " << path << ": " << ResultText(r) << "\n";
      return 1;
    }
    const auto fields = DescriptionFields(*session.Instance().Record(), FormatTagOf(path));
    std::cout << (line.Has("--json") ? JsonObject(fields) : KeyValueLines(fields));
  } catch (const SessionError& e) {
    std::cerr << "zelhost: " << e.message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zel::tool
