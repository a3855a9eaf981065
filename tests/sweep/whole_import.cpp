/*
 * Runs one complete import or export of an in-memory file against a private host and reports what
 * came out and what was left behind. Setup finishes before the planned faults are armed, so they
 * strike only the import itself, and they are disarmed again before shutdown. The nested scopes
 * fix the teardown order: reader and receptors go first, then the instance, and only then are the
 * books read, while module and host still exist. Setup and teardown problems go into the books,
 * not into the result.
 */
#include "whole_import.h"

#include <memory>

#include "platform/codec/decoder_factory.h"
#include "platform/host/block_receptor.h"
#include "platform/host/decoder_class.h"
#include "platform/host/file_source.h"
#include "platform/host/instance.h"
#include "platform/host/stream_receptor.h"
#include "platform/host/testing/host_test.h"
#include "tests/support/linked_module.h"
#include "plugin/import/codec_library_binding.h"
#include <zel/identifiers.h>

namespace zel::testing {
namespace {

// An instance without the shutdown interface answers ErrNoInterface, which the caller enters in
// the books like a shutdown that failed.
Result Shutdown(host::Instance& instance) {
  auto hook = instance.Interface<ModuleShutdown>(IID_ModuleShutdown);
  return hook ? hook->Shutdown() : ErrNoInterface;
}

}  // namespace

// Set up, fail the planned call of the import itself, then take everything
// down and read the books.
Outcome RunImport(Kind kind, const std::vector<uint8_t>& file, const Plan& plan) {
  Outcome outcome;
  host::Host host;
  host::RegisterDecoderClass(host, ZelDecoder, &::CreateDecoder);
  {
    std::string error;
    auto module = host::Module::Link(host, host::LinkedEntryPoints(), &error);
    if (module == nullptr) {
      // The result is still Ok on this early return, so only the non-empty books tell the caller
      // that nothing ran.
      outcome.books = "no module: " + error;
      return outcome;
    }
    {
      host::InstanceRef instance;
      if (module->CreateInstance(ZelImporter, &instance) != Ok) {
        outcome.books = "no instance";
        return outcome;
      }
      auto registration = instance->Interface<ClassRegistration>(IID_ClassRegistration);
      registration->Register(host.Registry(), 0);
      registration.Reset();
      auto source = host.MemoryFile(file);
      auto target = host.MemoryTarget();

      // Counting starts afresh here, so call 1 of a plan is the first host call after setup, and
      // the totals read later cover the import alone.
      host.faults.Clear();
      if (plan.call != 0) host.faults.FailCall(plan.call, kFault, plan.when);
      if (plan.statusCall != 0) host.faults.AnswerStatusCall(plan.statusCall);
      if (plan.shortRead != 0) host.faults.ShortenNth(plan.shortReadOf, plan.shortRead, plan.shortTo);
      if (plan.endingRead != nullptr)
        host.faults.FailNth(plan.endingRead, plan.endingReadNth, ErrEndOfData, host::When::After);
      if (plan.fixedBuffers) host.faults.FixHandleCapacity();
      // Once the planned fault is counted, the retry runs with nothing failing.
      auto retrying = [&](Result first) {
        // The counters are saved before Clear because they must describe the failed run, not the
        // retry. Clear comes before FixHandleCapacity so that the second push also meets buffers
        // that cannot grow.
        if (!plan.retry || first == Ok) return false;
        outcome.calls = host.faults.TotalCalls();
        outcome.fileReads = host.faults.Calls("HostStream.Read");
        outcome.bufferReads = host.faults.Calls("HandleStream.Read");
        host.faults.Clear();
        if (plan.fixedBuffers) host.faults.FixHandleCapacity();
        return outcome.retried = true;
      };
      {
        auto reader = instance->Interface<SoundReader>(IID_SoundReader);
        if (!reader) {
          outcome.result = ErrNoInterface;
        } else if (kind == Kind::Export) {
          auto writer = instance->Interface<SoundWriter>(IID_SoundWriter);
          // The writer takes the reader as its source, so an export passes through both. A refusal
          // by either SetSource is reported as kFault, whatever code it gave.
          outcome.result = !writer                                  ? ErrNoInterface
                           : (reader->SetSource(source.Get()) != Ok) ? kFault
                           : (writer->SetSource(reader.Get()) != Ok) ? kFault
                                                                     : writer->WriteToTarget(target.Get());
          outcome.bytes = target->Bytes();
        } else if (reader->SetSource(source.Get()) == Ok) {
          if (kind == Kind::StreamPlain || kind == Kind::StreamDecodedAtAnchor) {
            const bool anchored = kind == Kind::StreamDecodedAtAnchor;
            auto receptor = host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(
                host, anchored ? host::Delivery::Decoded : host::Delivery::Plain,
                plan.readSize != 0 ? plan.readSize : 700));
            if (anchored) receptor->StartAtTime(0.05);
            outcome.result = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
            outcome.bytes = receptor->Bytes();
            // The first run's bytes are already copied out, so clearing the receptor loses
            // nothing, and retryBytes and retryDescribed reflect the second push alone.
            if (retrying(outcome.result)) {
              receptor->Clear();
              outcome.retryResult = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
              outcome.retryBytes = receptor->Bytes();
              outcome.retryDescribed = receptor->Negotiated().described;
            }
          } else {
            const auto choice = kind == Kind::BlockDecoded     ? host::Delivery::Decoded
                                : kind == Kind::BlockWholeFile ? host::Delivery::WholeFile
                                                               : host::Delivery::Plain;
            auto receptor =
                host::Ref<host::BlockReceptor>::Adopt(new host::BlockReceptor(
                    host, choice, plan.readSize != 0 ? plan.readSize : 777));
            // A block delivery takes one Push after another for as long as ErrMoreData comes back,
            // where a stream needs a single Push. The limit turns an endless delivery into a
            // result: push 1000001 gives kEndlessPushes, whatever that push answered.
            auto pushAll = [&] {
              Result r;
              size_t pushes = 0;
              do {
                r = reader->Push(receptor.Get(), IID_SoundReceptor);
                if (++pushes > 1000000) return kEndlessPushes;
              } while (r == ErrMoreData);
              return r;
            };
            outcome.result = pushAll();
            outcome.bytes = receptor->Bytes();
            if (retrying(outcome.result)) {
              receptor->Clear();
              outcome.retryResult = pushAll();
              outcome.retryBytes = receptor->Bytes();
              outcome.retryDescribed = receptor->Negotiated().described;
            }
          }
        }
      }
      // After a retry the host's counters belong to the second push, so the values saved earlier
      // are kept.
      if (!outcome.retried) {
        outcome.calls = host.faults.TotalCalls();
        outcome.fileReads = host.faults.Calls("HostStream.Read");
        outcome.bufferReads = host.faults.Calls("HandleStream.Read");
      }
      // A planned fault that the import never reached must not hit the shutdown instead.
      host.faults.Clear();
      if (Result r = Shutdown(*instance.Get()); r != Ok)
        outcome.books += "shutdown answered " + host::FormatResult(r) + "\n";
    }
    // The instance, source and target are released by now, so whatever is still held counts as
    // left over.
    if (LibraryBound()) outcome.books += "the codec library is still bound\n";
    if (!host::AllGivenBack(host, &module->Entries()))
      outcome.books += host::AllGivenBack(host, &module->Entries()).message();
  }
  return outcome;
}

}  // namespace zel::testing
