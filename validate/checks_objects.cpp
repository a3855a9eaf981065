// The interface objects: QueryInterface through the instance, reference
// counts after every call, the reader's and receptor's fixed answers, and
// every object given back at the end of an import.
#include <array>

#include "check.h"
#include "guarded_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "sound_files.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::FormatGuid;
using host::FormatResult;

// ReferenceCounts and QueryInterface both walk this list. The text registered for
// objects.reference-counts says seven, so the array size and that text change together.
// IID_SoundStreamReceptor and IID_ClassFactory stay out of the list because QueryInterface uses
// them as ids that must be refused.
const std::array<Guid, 7> kInterfaces = {IID_ClassRegistration, IID_FormatIdentity, IID_SoundReader,
                                         IID_SoundStream,       IID_SoundWriter,     IID_SoundReceptor,
                                         IID_ModuleShutdown};

// Works with differences from a count taken afresh for each interface, so references lost by one
// object are reported under its own name and do not upset the figures for the next one.
void ReferenceCounts(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  for (const Guid& id : kInterfaces) {
    const std::string name = FormatGuid(id);
    const uint32_t before = instance->References();
    Unknown* object = nullptr;
    const Result r = instance->Object()->QueryInterface(id, reinterpret_cast<void**>(&object));
    // Expect hands back the condition it was given, so a failed creation is reported and the loop
    // goes on without touching a null object.
    if (!c.Expect(r == Ok && object != nullptr, name + ": cannot be had: " + FormatResult(r))) continue;
    // The expectation is relative: if the instance stood at 1 before the call, it must stand at 3
    // now. The subtraction in the message is unsigned, so a count that fell below the start would
    // print as a very large number.
    c.Expect(instance->References() == before + 2,
             name + ": a new object holds " + std::to_string(instance->References() - before) +
                 " instance references, not 2");
    // Elements of a braced list are evaluated left to right, so these four calls run in the
    // written order, which function arguments would not guarantee. The object arrives with one
    // reference from QueryInterface, hence 2, 3, 2, 1.
    const uint32_t counts[] = {object->AddRef(), object->AddRef(), object->Release(), object->Release()};
    const uint32_t expected[] = {2, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
      c.Expect(counts[i] == expected[i], name + ": call " + std::to_string(i + 1) + " of AddRef, AddRef, Release, "
                                             "Release answered " + std::to_string(counts[i]) + ", not " +
                                             std::to_string(expected[i]));
    // Extra references on the object must not reach the instance: the object holds its two for as
    // long as it lives, however many callers share it.
    c.Expect(instance->References() == before + 2,
             name + ": after AddRef twice and Release twice the instance holds " +
                 std::to_string(instance->References() - before) + " more references, not 2");
    // This gives up the reference obtained from QueryInterface. The object must not be used
    // afterwards; only the instance is looked at from here on.
    const uint32_t last = object->Release();
    c.Expect(last == 0, name + ": the last Release answered " + std::to_string(last));
    c.Expect(instance->References() == before,
             name + ": the instance keeps " + std::to_string(instance->References() - before) +
                 " references after the object went");
  }
}

// Asks each of the seven objects for four ids, two that must be found and two that must be
// refused. The host's journal shows whether the object passed the question on to its instance or
// answered by itself.
void QueryInterface(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  host::Host& host = v.Host();
  for (const Guid& id : kInterfaces) {
    Unknown* object = nullptr;
    if (instance->Object()->QueryInterface(id, reinterpret_cast<void**>(&object)) != Ok) {
      c.Fail(FormatGuid(id) + ": cannot be had");
      continue;
    }
    for (const Guid& asked : {IID_SoundReader, IID_ModuleShutdown, IID_SoundStreamReceptor, IID_ClassFactory}) {
      const bool known = asked == IID_SoundReader || asked == IID_ModuleShutdown;
      const std::string what = FormatGuid(id) + " asked for " + FormatGuid(asked);
      // Clearing and starting directly before the call, and stopping directly after it, keeps the
      // creation of the object and the later releases out of the recorded lines.
      host.journal.Clear();
      host.journal.Start();
      // A non-null filler, so that a refusal which leaves the pointer alone can be told from one
      // that sets it to null.
      Unknown* other = reinterpret_cast<Unknown*>(0x1234);
      const Result r = object->QueryInterface(asked, reinterpret_cast<void**>(&other));
      host.journal.Stop();
      const auto lines = host.journal.Matching({"Instance.QueryInterface"});
      // Exactly one line is allowed, and it must carry the same id. No line means the object
      // answered alone, two mean it asked twice. The size is tested first because lines[0] is
      // invalid on an empty list.
      c.Expect(lines.size() == 1 && lines[0] == "Instance.QueryInterface(" + FormatGuid(asked) + ")",
               what + ": the instance was not asked the same, once");
      if (known) {
        c.Expect(r == Ok && other != nullptr, what + ": answered " + FormatResult(r));
        // A successful answer carries a reference of its own, which has to be given back here,
        // separately from the one on object.
        if (r == Ok && other != nullptr) other->Release();
      } else {
        c.Expect(r == ErrNoInterface, what + ": answered " + FormatResult(r));
        c.Expect(other == nullptr, what + ": the out-pointer was not cleared");
      }
    }
    object->Release();
  }
}

// Goes through the reader's fixed answers with no source set. Out-values are filled beforehand
// with something the right answer would not produce, so an untouched value and a written one can
// be told apart.
void ReaderOperations(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  if (!c.Expect(bool(reader), "no SoundReader")) return;
  uint32_t count = 0;
  Result r = reader->CountReceptorKinds(&count);
  c.Expect(r == Ok && count == 2, "CountReceptorKinds gave " + std::to_string(count) + ", " + FormatResult(r));
  Guid kind{};
  c.Expect(reader->GetReceptorKind(0, &kind) == Ok && kind == IID_SoundReceptor, "GetReceptorKind(0) is not SoundReceptor");
  c.Expect(reader->GetReceptorKind(1, &kind) == Ok && kind == IID_SoundStreamReceptor,
           "GetReceptorKind(1) is not SoundStreamReceptor");
  // Index 2 is the first one past the two kinds. The preset id is neither of the two receptor
  // kinds, so finding it unchanged shows that the failed call did not write.
  kind = NativeFileFormat;
  r = reader->GetReceptorKind(2, &kind);
  c.Expect(r == ErrNotSupported && kind == NativeFileFormat,
           "GetReceptorKind(2) answered " + FormatResult(r) + " or wrote its out-parameter");
  r = reader->IgnoredPair(7, 9);
  c.Expect(r == StatusIgnored, "IgnoredPair answered " + FormatResult(r));
  // The unsupported getters must fail and still zero their out-values. 77 makes the zeroing
  // visible, and out is set to it again before each later call because the previous one should
  // have left 0.
  uint32_t out = 77;
  uint8_t flag = 77;
  r = reader->UnsupportedLookup(1, &out);
  c.Expect(r == ErrNotSupported && out == 0, "UnsupportedLookup answered " + FormatResult(r) + ", out " + std::to_string(out));
  out = 77;
  r = reader->UnsupportedGet(&out);
  c.Expect(r == ErrNotSupported && out == 0, "UnsupportedGet answered " + FormatResult(r) + ", out " + std::to_string(out));
  out = 77;
  r = reader->UnsupportedGetFlagged(1, &flag, &out);
  c.Expect(r == ErrNotSupported && out == 0 && flag == 0,
           "UnsupportedGetFlagged answered " + FormatResult(r) + " or left an out-value");
  r = reader->UnsupportedSet(1);
  c.Expect(r == ErrNotSupported, "UnsupportedSet answered " + FormatResult(r));
  for (int which = 0; which < 2; ++which) {
    host::Ref<Dictionary> first, second;
    const char* name = which == 0 ? "GetProperties" : "GetDefaultProperties";
    auto get = [&](Dictionary** d) { return which == 0 ? reader->GetProperties(d) : reader->GetDefaultProperties(d); };
    // Both dictionaries are held at once before their addresses are compared. Were the first let
    // go early, a new one could be placed at the same address and look like the same object.
    const Result r1 = get(first.Put()), r2 = get(second.Put());
    c.Expect(r1 == Ok && r2 == Ok && first && second && first.Get() != second.Get(),
             std::string(name) + " did not hand out a new dictionary each time");
    r = reader->SetProperties(first.Get());
    c.Expect(r == Ok, "SetProperties answered " + FormatResult(r));
  }
  // The reader goes before the instance, and both go before Finish, so no reference held by this
  // function is left when the host is wound up.
  reader.Reset();
  instance.Reset();
  v.Finish("the reader's operations");
}

void ReplaceSource(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  if (!c.Expect(bool(reader), "no SoundReader")) return;
  // The at() calls below throw if fewer than two files come back, so the list has to hold at least
  // two.
  const auto files = ValidatorFiles(c.Settings().seed);
  auto a = v.Host().MemoryFile(files.at(0).bytes);
  auto b = v.Host().MemoryFile(files.at(1).bytes);
  // The steps run on one reader and build on each other, so their order matters. The locals a and
  // b hold one reference each; a 2 means the reader holds one as well. Setting A twice must stay
  // at 2, not climb to 3, and moving to B must bring A back to 1 while B rises to 2.
  struct Step {
    Unknown* source;
    uint32_t a, b;  // references each source holds after the step
    const char* what;
  } steps[] = {
      {a.Get(), 2, 1, "SetSource(A)"},
      {a.Get(), 2, 1, "SetSource(A) again"},
      {b.Get(), 1, 2, "SetSource(B)"},
      {nullptr, 1, 1, "SetSource(none)"},
      {b.Get(), 1, 2, "SetSource(B) once more"},
  };
  for (const Step& s : steps) {
    const Result r = reader->SetSource(s.source);
    c.Expect(r == Ok, std::string(s.what) + " answered " + FormatResult(r));
    c.Expect(a->References() == s.a && b->References() == s.b,
             std::string("after ") + s.what + " the sources hold " + std::to_string(a->References()) + " and " +
                 std::to_string(b->References()) + " references, not " + std::to_string(s.a) + " and " +
                 std::to_string(s.b));
  }
  // A delivery after the replacements imports the last source.
  auto receptor = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(v.Host(), host::Delivery::WholeFile, 65536));
  // Push is repeated for as long as it answers ErrMoreData; the first other answer, success or
  // failure, ends the loop and is the one judged.
  Result r;
  do r = reader->Push(receptor.Get(), IID_SoundReceptor);
  while (r == ErrMoreData);
  c.Expect(r == Ok && receptor->Bytes() == files.at(1).bytes, "the delivery after the replacements is not source B");
  // The last step left B at 2. Dropping the reader must take its reference away, leaving the one
  // held by b.
  reader.Reset();
  c.Expect(b->References() == 1, "the reader's end left " + std::to_string(b->References() - 1) + " references on its source");
}

void StreamOperations(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  auto stream = instance->Interface<SoundStream>(IID_SoundStream);
  if (!c.Expect(bool(stream), "no SoundStream")) return;
  uint8_t buffer[16];
  // The filler shows that Read sets its count to 0 even when it fails. The later calls reuse n,
  // but only their result codes are checked.
  uint32_t n = 77;
  const auto notReady = [&](const char* what, Result r) {
    c.Expect(r == ErrNotReady, std::string(what) + " without a host stream answered " + FormatResult(r));
  };
  notReady("Open", stream->Open(0, 2));
  notReady("Read", stream->Read(buffer, sizeof buffer, &n));
  c.Expect(n == 0, "Read without a host stream left its count at " + std::to_string(n));
  notReady("ReadRaw", stream->ReadRaw(buffer, sizeof buffer, &n));
  notReady("Write", stream->Write(buffer, sizeof buffer, &n));
  notReady("Tell", stream->Tell(&n));
  notReady("Seek", stream->Seek(0));
  notReady("GetSize", stream->GetSize(&n));
  notReady("Flush", stream->Flush());
  notReady("Control", stream->Control(0, 0));
  host::Ref<Dictionary> anchor;
  notReady("GetAnchor", stream->GetAnchor(anchor.Put()));
  c.Expect(!anchor, "GetAnchor without a host stream handed out a dictionary");
  // Starts from 0 so that 65536 can only have come from the call. This is the one operation here
  // expected to succeed without a host stream.
  n = 0;
  const Result r = stream->GetBufferSize(&n);
  c.Expect(r == Ok && n == 65536, "GetBufferSize gave " + std::to_string(n) + ", " + FormatResult(r));
  stream.Reset();
  instance.Reset();
  v.Finish("a detached sound stream");
}

// Calls the receptor directly, without a reader, and expects Ok throughout with the caller's lists
// and out-values untouched.
void ReceptorOperations(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  auto receptor = instance->Interface<SoundReceptor>(IID_SoundReceptor);
  if (!c.Expect(bool(receptor), "no SoundReceptor")) return;
  const uint32_t rate = 8000, bits = 16;
  Guid formats[2] = {NullId, NativeFileFormat};
  Guid decoders[2] = {NullId, ZelDecoder};
  // This made-up address is only compared, never followed. Together with 77 in capacity it shows
  // that GetBuffer answers Ok without supplying a buffer.
  void* buffer = reinterpret_cast<void*>(0x1234);
  uint32_t capacity = 77;
  SoundDescription description{};
  // The braced list runs the calls in the written order. The names array pairs with it by
  // position, and the loop bound of 6 covers both, so a new call needs a change in all three
  // places.
  const Result results[] = {
      receptor->SetOutputStream(nullptr),
      receptor->ReservedOperation(5),
      receptor->NegotiateFormat(1, &rate, 0, 1, &bits, 2, formats, 2, decoders),
      receptor->SetDescription(&description),
      receptor->GetBuffer(4096, &buffer, &capacity),
      receptor->PutBuffer(nullptr, 0),
  };
  const char* names[] = {"SetOutputStream", "ReservedOperation", "NegotiateFormat", "SetDescription", "GetBuffer", "PutBuffer"};
  for (int i = 0; i < 6; ++i) c.Expect(results[i] == Ok, std::string(names[i]) + " answered " + FormatResult(results[i]));
  c.Expect(formats[0] == NullId && formats[1] == NativeFileFormat && decoders[0] == NullId && decoders[1] == ZelDecoder,
           "NegotiateFormat changed the lists");
  c.Expect(buffer == reinterpret_cast<void*>(0x1234) && capacity == 77, "GetBuffer wrote an out-value");
}

// Runs two deliveries and an export for each file on a single instance, then compares the
// instance's count with the one taken before the first object existed.
void ReleasedAtEnd(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const auto files = ValidatorFiles(c.Settings().seed);
  {
    // The enclosing block makes the instance and everything obtained from it go out of scope
    // before Finish is called.
    host::InstanceRef instance = v.NewInstance();
    if (!instance) return;
    const uint32_t before = instance->References();
    for (const SoundFile& file : files) {
      auto reader = instance->Interface<SoundReader>(IID_SoundReader);
      auto writer = instance->Interface<SoundWriter>(IID_SoundWriter);
      if (!c.Expect(reader && writer, "no reader or writer")) return;
      {
        // The source, receptors and target belong to an inner block and drop their local
        // references first. Whatever the reader and writer still hold on them must be let go when
        // those two end with the loop round.
        auto source = v.Host().MemoryFile(file.bytes);
        reader->SetSource(source.Get());
        auto blocks = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(v.Host(), host::Delivery::Decoded, 4096));
        Result r;
        do r = reader->Push(blocks.Get(), IID_SoundReceptor);
        while (r == ErrMoreData);
        auto stream = host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(v.Host(), host::Delivery::Plain, 999));
        // The same reader delivers a second time, now to a stream receptor, without its source
        // being set again. One Push is expected to complete this delivery, so there is no loop on
        // ErrMoreData.
        r = reader->Push(stream.Get(), IID_SoundStreamReceptor);
        c.Expect(r == Ok, file.name + ": the stream delivery answered " + FormatResult(r));
        // The writer takes the reader as its source, which ties the two objects together. That
        // link must also come undone when both go, or the count below stays too high.
        writer->SetSource(reader.Get());
        auto target = v.Host().MemoryTarget();
        writer->WriteToTarget(target.Get());
      }
    }
    // Checked once after all files, so references lost in separate rounds add up in the reported
    // number.
    c.Expect(instance->References() == before, "after the imports the instance holds " +
                                                   std::to_string(instance->References() - before) +
                                                   " references of objects that should be gone");
  }
  v.Finish("after imports and exports of every file");
}

}  // namespace

// Each entry joins a name, a sentence saying what is expected, and the function that tests it. The
// sentences repeat figures from the code, such as 2 3 2 1 0 and 65536, and have to be kept in step
// with it.
void AddObjectChecks(std::vector<Check>& checks) {
  checks.push_back({"objects.reference-counts",
                    "each of the seven objects: two instance references, counts 2 3 2 1 0, all given back",
                    ReferenceCounts});
  checks.push_back({"objects.query-interface",
                    "QueryInterface on every object asks the instance the same, once; an unknown interface is "
                    "refused with the out-pointer cleared",
                    QueryInterface});
  checks.push_back({"objects.reader-operations",
                    "the reader's receptor kinds, its ignored and unsupported operations, new properties each time",
                    ReaderOperations});
  checks.push_back({"objects.replace-source",
                    "SetSource with the same source, another and none keeps exactly one reference on the current one",
                    ReplaceSource});
  checks.push_back({"objects.stream-operations",
                    "a sound stream without a host stream answers ErrNotReady everywhere, 65536 for its buffer size",
                    StreamOperations});
  checks.push_back({"objects.receptor-operations",
                    "the class's own receptor accepts every call and changes nothing", ReceptorOperations});
  checks.push_back({"objects.released-at-end",
                    "after imports and exports of every file, every object and reference is given back",
                    ReleasedAtEnd});
}

}  // namespace zel::validate
