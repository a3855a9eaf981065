/*
 * Runs the module's header step on one file and prints the resulting description as text lines or
 * JSON. The reader opens the file and parses into the record of the session's own instance; Info
 * reads that record afterwards and adds the format tag, taken from the file separately. The record
 * has to be read before the session finishes.
 */
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/codec/riff_head.h"
#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include <zel/codec_records.h>
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "report.h"
#include "session.h"
#include "trace.h"

namespace zel::tool {
namespace {

constexpr const char* kInfoHelp =
    "usage: zelhost info FILE [--json] [--trace] [--module PATH]\n"
    "Runs the module's header step on FILE and prints what it found, one\n"
    "key: value line each, or one JSON object with --json. The file is opened\n"
    "by the reader itself (its OpenSource), as an import opens it.\n"
    "  --trace   every host call the module makes, on standard error\n";

// The header step as Push runs it, through the reader's own OpenSource: the
// instance's SoundStream on the file's HostStream, opened, and the header
// parsed from that HostStream into the instance's description.
Result ParseThroughReader(Session& session, const std::string& path) {
  // The references taken in this function are dropped on return, so they are back before Info asks
  // the session to finish.
  auto reader = session.Instance().Interface<SoundReader>(IID_SoundReader);
  if (!reader) return ErrNoInterface;
  auto source = session.Host().FileAt(path);
  host::Ref<SoundStream> stream;
  host::Ref<HostStream> file;
  Result r = reader->OpenSource(source.Get(), stream.Put(), file.Put());
  if (r != Ok) return r;
  if ((r = stream->Open(0, 2)) != Ok) return r;
  // Writes straight into the instance's record, where Info picks the result up. The stream is
  // closed whether or not parsing succeeds, and r keeps the parser's answer.
  r = reader->ParseHeader(file.Get(), &session.Instance().Record()->Description);
  stream->Close();
  return r;
}

// The format tag, which the description does not keep, from the file's head.
uint16_t FormatTagOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(kHeadBufferSize);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // Cut to the bytes that came, so a file shorter than the buffer is not parsed with trailing
  // zeros as if they were its content.
  head.resize(static_cast<size_t>(in.gcount()));
  const auto format = codec::ReadHeadFormat(head);
  // A head without a readable format gives tag 0 rather than an error.
  return format ? format->formatTag : 0;
}

}  // namespace

int Info(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--help", "--json", "--trace"}, {"--module"});
  if (line.Has("--help")) {
    std::cout << kInfoHelp;
    return 0;
  }
  if (line.Positional().size() != 1) throw UsageError{"info needs one FILE"};
  const std::string& path = line.Positional()[0];
  const auto modulePath = line.Value("--module");
  try {
    Session session(ModulePath(modulePath ? &*modulePath : nullptr));
    Result r;
    {
      // The inner block ends the trace's life before the fields are printed and the session
      // finishes.
      Trace trace(session.Host().journal, line.Has("--trace"));
      trace.Start();
      r = ParseThroughReader(session, path);
    }
    if (r != Ok) {
      std::cerr << "zelhost: " << path << ": " << ResultText(r) << "\n";
      return 1;
    }
    const auto fields = DescriptionFields(*session.Instance().Record(), FormatTagOf(path));
    std::cout << (line.Has("--json") ? JsonObject(fields) : KeyValueLines(fields));
    // The fields are already on standard output by now; leftover references still turn the exit
    // code into 1.
    const std::string problems = session.Finish();
    if (!problems.empty()) {
      std::cerr << "zelhost: " << path << ": internal error: the host did not get everything back:\n"
                << problems;
      return 1;
    }
  } catch (const SessionError& e) {
    std::cerr << "zelhost: " << e.message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zel::tool
