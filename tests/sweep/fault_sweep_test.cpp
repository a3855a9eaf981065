// Every host call of a whole import, failed in turn: each run returns a
// code, balances the host's books, and a run that reports success delivered
// the whole sound unchanged. A failure is reported or harmless, never a
// silent loss.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/decoder_factory.h"
#include "platform/host/block_receptor.h"
#include "platform/host/decoder_class.h"
#include "platform/host/file_source.h"
#include "platform/host/instance.h"
#include "platform/host/stream_receptor.h"
#include "platform/host/testing/host_test.h"
#include "platform/host/testing/linked_module.h"
#include "plugin/import/codec_library_binding.h"
#include "plugin/module/identifiers.h"
#include "tests/support/riff_builder.h"

namespace zel {
namespace {

constexpr Result kFault = 0x80004005;

enum class Kind { BlockPlain, BlockDecoded, StreamPlain, StreamDecodedAtAnchor, Export };

struct Plan {
  uint32_t call = 0;  // 0: nothing fails
  host::When when = host::When::Instead;
  uint32_t shortRead = 0;  // the n-th file read delivers 3 bytes at most
};

struct Outcome {
  Result result = Ok;
  std::vector<uint8_t> bytes;
  uint32_t calls = 0;
  uint32_t fileReads = 0;
  std::string books;  // empty when everything came back
};

std::vector<uint8_t> Noise(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 2024;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

std::vector<uint8_t> FileFor(Kind kind) {
  testing::RiffBuilder::Format format;
  if (kind == Kind::BlockDecoded) {
    format.tag = 0x5A45;  // the speech codec
    format.bits = 4;
    format.blockAlign = 1;
    format.avgBytesPerSec = 4000;
    return testing::CanonicalFile(format, Noise(3001));
  }
  return testing::CanonicalFile(format, Noise(4000));
}

Result Shutdown(host::Instance& instance) {
  auto hook = instance.Interface<ModuleShutdown>(IID_ModuleShutdown);
  return hook ? hook->Shutdown() : ErrNoInterface;
}

// One import on a host of its own: set up, fail the planned call of the
// import itself, then take everything down and read the books.
Outcome RunImport(Kind kind, const std::vector<uint8_t>& file, const Plan& plan) {
  Outcome outcome;
  host::Host host;
  host::RegisterDecoderClass(host, ZelDecoder, &::CreateDecoder);
  {
    std::string error;
    auto module = host::Module::Link(host, host::LinkedEntryPoints(), &error);
    if (module == nullptr) {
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

      host.faults.Clear();
      if (plan.call != 0) host.faults.FailCall(plan.call, kFault, plan.when);
      if (plan.shortRead != 0) host.faults.ShortenNth("HostStream.Read", plan.shortRead, 3);
      {
        auto reader = instance->Interface<SoundReader>(IID_SoundReader);
        if (!reader) {
          outcome.result = ErrNoInterface;
        } else if (kind == Kind::Export) {
          auto writer = instance->Interface<SoundWriter>(IID_SoundWriter);
          outcome.result = !writer                                  ? ErrNoInterface
                           : (reader->SetSource(source.Get()) != Ok) ? kFault
                           : (writer->SetSource(reader.Get()) != Ok) ? kFault
                                                                     : writer->WriteToTarget(target.Get());
          outcome.bytes = target->Bytes();
        } else if (reader->SetSource(source.Get()) == Ok) {
          if (kind == Kind::StreamPlain || kind == Kind::StreamDecodedAtAnchor) {
            const bool anchored = kind == Kind::StreamDecodedAtAnchor;
            auto receptor = host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(
                host, anchored ? host::Delivery::Decoded : host::Delivery::Plain, 700));
            if (anchored) receptor->StartAtTime(0.05);
            outcome.result = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
            outcome.bytes = receptor->Bytes();
          } else {
            const auto choice =
                kind == Kind::BlockDecoded ? host::Delivery::Decoded : host::Delivery::Plain;
            auto receptor =
                host::Ref<host::BlockReceptor>::Adopt(new host::BlockReceptor(host, choice, 777));
            do {
              outcome.result = reader->Push(receptor.Get(), IID_SoundReceptor);
            } while (outcome.result == ErrMoreData);
            outcome.bytes = receptor->Bytes();
          }
        }
      }
      outcome.calls = host.faults.TotalCalls();
      outcome.fileReads = host.faults.Calls("HostStream.Read");
      host.faults.Clear();
      if (Result r = Shutdown(*instance.Get()); r != Ok)
        outcome.books += "shutdown answered " + host::FormatResult(r) + "\n";
    }
    if (LibraryBound()) outcome.books += "the codec library is still bound\n";
    if (!host::AllGivenBack(host, &module->Entries()))
      outcome.books += host::AllGivenBack(host, &module->Entries()).message();
  }
  return outcome;
}

class FaultSweepTest : public ::testing::TestWithParam<Kind> {};

TEST_P(FaultSweepTest, EveryHostCallFailedInTurnIsReportedOrHarmless) {
  const Kind kind = GetParam();
  const auto file = FileFor(kind);
  const Outcome clean = RunImport(kind, file, Plan{});
  ASSERT_TRUE(clean.books.empty()) << clean.books;
  const Result cleanResult = kind == Kind::Export ? ErrMoreData : Ok;
  ASSERT_EQ(clean.result, cleanResult);
  if (kind != Kind::Export) {
    ASSERT_FALSE(clean.bytes.empty());
  }

  uint32_t swept = 0, reported = 0;
  for (host::When when : {host::When::Instead, host::When::After}) {
    for (uint32_t call = 1; call <= clean.calls; ++call) {
      const Outcome run = RunImport(kind, file, Plan{call, when});
      const std::string where = "call " + std::to_string(call) +
                                (when == host::When::After ? " failed after its work" : " failed");
      ++swept;
      EXPECT_TRUE(run.books.empty()) << where << ":\n" << run.books;
      if (run.result == cleanResult) {
        EXPECT_TRUE(run.bytes == clean.bytes)
            << where << ": success reported, but " << run.bytes.size() << " of "
            << clean.bytes.size() << " bytes delivered";
      } else {
        ++reported;
      }
    }
  }
  // A file read cut short anywhere: the delivery goes on where it stopped.
  for (uint32_t read = 1; read <= clean.fileReads; ++read) {
    const Outcome run = RunImport(kind, file, Plan{0, host::When::Instead, read});
    ++swept;
    EXPECT_TRUE(run.books.empty()) << "short read " << read << ":\n" << run.books;
    if (run.result == cleanResult)
      EXPECT_TRUE(run.bytes == clean.bytes) << "short read " << read << ": success reported, but "
                                            << run.bytes.size() << " of " << clean.bytes.size()
                                            << " bytes delivered, or other bytes";
    else
      ++reported;
  }
  std::cout << "swept " << swept << " failed host calls (" << clean.calls
            << " calls per import, each failed instead of and after its work, and "
            << clean.fileReads << " file reads cut short); " << reported
            << " reported, the rest harmless\n";
}

INSTANTIATE_TEST_SUITE_P(Imports, FaultSweepTest,
                         ::testing::Values(Kind::BlockPlain, Kind::BlockDecoded, Kind::StreamPlain,
                                           Kind::StreamDecodedAtAnchor, Kind::Export),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           switch (info.param) {
                             case Kind::BlockPlain: return "BlockPlain";
                             case Kind::BlockDecoded: return "BlockDecoded";
                             case Kind::StreamPlain: return "StreamPlain";
                             case Kind::StreamDecodedAtAnchor: return "StreamDecodedAtAnchor";
                             case Kind::Export: return "Export";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace zel
