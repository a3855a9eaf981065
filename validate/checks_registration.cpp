// Registration: the four entries, their values, their order and sizes.
#include "check.h"
#include "platform/host/class_registry.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::FormatGuid;

// Builds the journal text of one CreateEntry call, through the closing parenthesis. The context is
// printed in decimal, so 0x5A17 appears as 23063 in the expected line.
std::string Entry(uint32_t context, const Guid& interfaceId) {
  return "Registry.CreateEntry(" + std::to_string(context) + "," + FormatGuid(interfaceId) + ")";
}

// Builds the journal text of one string value, with type 9 and a size of 0: Text("Name", "ZEL")
// gives Dictionary.Put(9,"Name","ZEL",0). The quotes are part of the text compared.
std::string Text(const char* key, const char* value) {
  return std::string("Dictionary.Put(9,\"") + key + "\",\"" + value + "\",0)";
}

// Lays the IDs end to end exactly as they stand in memory, 16 bytes each. Their order in the list
// counts: the same two IDs swapped give other bytes and fail the comparison.
std::vector<uint8_t> IdBytes(std::initializer_list<Guid> ids) {
  std::vector<uint8_t> bytes;
  for (const Guid& id : ids) {
    const auto* b = reinterpret_cast<const uint8_t*>(&id);
    bytes.insert(bytes.end(), b, b + sizeof(Guid));
  }
  return bytes;
}

void Entries(CheckContext& c) {
  ValidationHost v(c, false);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  auto registration = instance->Interface<ClassRegistration>(IID_ClassRegistration);
  if (!c.Expect(bool(registration), "no ClassRegistration")) return;
  host::Host& host = v.Host();
  const uint32_t context = 0x5A17;
  // The second pass starts from an emptied registry and journal but uses the same registration
  // object, so Register must write everything again rather than remember that it has already run.
  for (int pass = 1; pass <= 2; ++pass) {
    host.RegistryObject().Clear();
    host.journal.Clear();
    host.journal.Start();
    const Result r = registration->Register(host.Registry(), context);
    host.journal.Stop();
    const std::string at = pass == 1 ? "Register: " : "Register again: ";
    c.Expect(r == Ok, at + "answered " + host::FormatResult(r));
    const auto calls = host.journal.Matching({"Registry.", "Dictionary."});
    // Each entry is followed by its own values, so the order ties a value to its entry: four
    // entries and eight values make twelve calls. The two type 8 lines stop before their data,
    // because calls are compared by their beginnings; the bytes themselves are compared further
    // down.
    const std::vector<std::string> expected = {
        Entry(context, IID_FormatIdentity), Text("Name", "ZEL"), Text("Format", "kTavCfFormat_ZEL"),
        Text("FileCreator", "????"), Text("FileTypes", "ZEL "), Text("MacScrapTypes", "ZEL "),
        Text("FileExts", "*.zel"), Entry(context, IID_SoundReader), "Dictionary.Put(8,\"UnderstoodReceptors\",",
        Entry(context, IID_SoundWriter), "Dictionary.Put(8,\"ProvidedReceptors\",", Entry(context, IID_ModuleShutdown)};
    // The loop below indexes calls by the positions of expected, so the sizes must agree first. A
    // wrong count also skips the rest of this pass.
    if (!c.Expect(calls.size() == expected.size(),
                  at + std::to_string(calls.size()) + " registry calls, not four entries and eight values"))
      continue;
    // rfind with position 0 can only match at the very start, which makes this a test for a
    // prefix.
    for (size_t i = 0; i < expected.size(); ++i)
      c.Expect(calls[i].rfind(expected[i], 0) == 0, at + "call " + std::to_string(i + 1) + " is " + calls[i] +
                                                        ", not " + expected[i]);
    const auto& registry = host.RegistryObject();
    for (const auto& entry : registry.Entries())
      c.Expect(entry.classId == ZelImporter && entry.context == context,
               at + "an entry of class " + FormatGuid(entry.classId) + " or another context");
    // Find gives a pointer that may be null; each check below tests it first, so a missing entry
    // fails the check instead of being dereferenced.
    const auto* reader = registry.Find(ZelImporter, IID_SoundReader);
    const auto* writer = registry.Find(ZelImporter, IID_SoundWriter);
    const auto* shutdown = registry.Find(ZelImporter, IID_ModuleShutdown);
    c.Expect(reader && reader->Bytes("UnderstoodReceptors") == IdBytes({IID_SoundReceptor, IID_SoundStreamReceptor}),
             at + "UnderstoodReceptors is not the two receptor IDs in 32 bytes");
    c.Expect(writer && writer->Bytes("ProvidedReceptors") == IdBytes({IID_SoundReceptor}),
             at + "ProvidedReceptors is not the SoundReceptor ID in 16 bytes");
    c.Expect(shutdown && shutdown->Keys().empty(), at + "the ModuleShutdown entry is missing or not empty");
  }
  host.RegistryObject().Clear();
}

}  // namespace

void AddRegistrationChecks(std::vector<Check>& checks) {
  checks.push_back({"registration.entries",
                    "Register writes the four entries and eight values in order, with their sizes, the context "
                    "passed on, and the same again on a second call",
                    Entries});
}

}  // namespace zel::validate
