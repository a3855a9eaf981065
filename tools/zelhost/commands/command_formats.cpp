/*
 * Loads the module through a Session and prints what its registration left behind: the class, its
 * interfaces, then each registry entry with its values. Formats walks the session's lists and
 * writes straight to standard output; the helpers turn identifiers and typed values into text. A
 * session that cannot be set up ends in exit code 1.
 */
#include <iostream>
#include <string>

#include "tools/zelhost/commands/command_line.h"
#include "tools/zelhost/commands/commands.h"
#include "platform/host/class_registry.h"
#include "platform/host/dictionary.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>
#include "tools/zelhost/commands/session.h"

namespace zel::tool {
namespace {

constexpr const char* kFormatsHelp =
    "usage: zelhost formats [--module PATH] [-q]\n"
    "Loads the module, registers its class and prints the class, its interfaces\n"
    "and every registry entry the registration wrote.\n"
    "  --module PATH   the module to load (default: the one next to zelhost)\n"
    "  -q, --quiet     accepted as on every command; formats has no warnings\n"
    "Exit codes: 0 done, 1 the module cannot be loaded or registered, 2 a usage\n"
    "mistake.\n";

// The names of the identifiers a registration shows.
std::string NameOf(const Guid& id) {
  // Searched from the top. An identifier missing here is still printed, only without a name, so a
  // new interface needs a row just for its label.
  static const std::pair<Guid, const char*> kNames[] = {
      {ZelImporter, "ZelImporter"},
      {IID_ClassFactory, "class factory"},
      {IID_ClassRegistration, "ClassRegistration"},
      {IID_FormatIdentity, "FormatIdentity"},
      {IID_SoundReader, "SoundReader"},
      {IID_SoundStream, "SoundStream"},
      {IID_SoundWriter, "SoundWriter"},
      {IID_SoundReceptor, "SoundReceptor"},
      {IID_SoundStreamReceptor, "SoundStreamReceptor"},
      {IID_ModuleShutdown, "ModuleShutdown"},
  };
  for (const auto& [known, name] : kNames)
    if (known == id) return name;
  return "";
}

// The identifier comes first and in full, followed by a space and its name when NameOf knows one.
std::string Named(const Guid& id) {
  const std::string name = NameOf(id);
  return host::FormatGuid(id) + (name.empty() ? "" : " " + name);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A value as the registry holds it: texts quoted, blocks of IDs braced.
std::string ValueText(const host::DictionaryObject& values, const std::string& key) {
  // The stored type decides which accessor is asked. Each accessor returns an optional, and the
  // fallbacks keep an empty one from being dereferenced.
  switch (values.TypeOf(key)) {
    case kTypeText:
      return Quoted(values.Text(key).value_or(""));
    case kTypeInt32:
      return std::to_string(values.Int32(key).value_or(0));
    case kTypeFloat64:
      // std::to_string writes six decimals, so 0.5 is shown as 0.500000.
      return std::to_string(values.Float64(key).value_or(0));
    case kTypeBytes: {
      const auto bytes = values.Bytes(key).value_or(std::vector<uint8_t>{});
      std::string text;
      // The length alone decides: 32 bytes are shown as two identifiers with a comma between them,
      // 20 bytes as hex. An empty block also passes this test and gives an empty text.
      if (bytes.size() % 16 == 0) {
        for (size_t i = 0; i < bytes.size(); i += 16) {
          Guid id;
          std::copy(bytes.begin() + i, bytes.begin() + i + 16, id.bytes);
          text += (i ? ", " : "") + Named(id);
        }
        return text;
      }
      static const char kHex[] = "0123456789ABCDEF";
      // High half first, two digits for each byte: 01 AB 3F becomes [01AB3F].
      for (uint8_t b : bytes) text += {kHex[b >> 4], kHex[b & 15]};
      return "[" + text + "]";
    }
    default:
      return "?";
  }
}

}  // namespace

int Formats(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--help", "-q", "--quiet"}, {"--module"});
  if (line.Has("--help")) {
    std::cout << kFormatsHelp;
    return 0;
  }
  // Refused before the module is loaded.
  if (!line.Positional().empty()) throw UsageError{"formats takes no file"};
  const auto modulePath = line.Value("--module");
  try {
    // ModulePath takes a pointer, null when the option was not given; modulePath outlives the
    // call, so the pointer stays valid.
    Session session(ModulePath(modulePath ? &*modulePath : nullptr));
    const auto& classes = session.Module().Classes();
    // Each record carries the class along with one interface. The class line is taken from the
    // first record, which an empty list does not have.
    if (!classes.empty())
      std::cout << "class " << Named(classes[0].classId) << " version " << classes[0].classVersion
                << "\n";
    for (const auto& info : classes)
      std::cout << "  interface " << Named(info.interfaceId) << " version "
                << info.interfaceVersion << "\n";

    std::cout << "registry entries:\n";
    for (const auto& entry : session.Host().RegistryObject().Entries()) {
      std::cout << "  " << Named(entry.classId) << " / " << Named(entry.interfaceId) << "\n";
      const auto keys = entry.values->Keys();
      // An entry without values is still shown, so that a bare registration can be told from none.
      if (keys.empty()) std::cout << "    (no values)\n";
      for (const auto& key : keys)
        std::cout << "    " << Quoted(key) << " = " << ValueText(*entry.values, key) << "\n";
    }
  } catch (const SessionError& e) {
    std::cerr << "zelhost: " << e.message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zel::tool
