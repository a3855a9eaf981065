// Every host call of a whole import, failed in turn: each run returns a
// code, balances the host's books, and a run that reports success delivered
// the whole sound unchanged. A failure is reported or harmless, never a
// silent loss.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/support/riff_builder.h"
#include "whole_import.h"

namespace zel {
namespace {

using testing::Kind;
using testing::kFault;
using testing::Outcome;
using testing::Plan;
using testing::RunImport;

std::vector<uint8_t> Noise(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 2024;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

// The speech codec's files are long enough, with reads of 1 MiB, that one
// read decodes more than a decode buffer holds.
std::vector<uint8_t> FileFor(Kind kind, bool longSpeech) {
  testing::RiffBuilder::Format format;
  if (kind == Kind::BlockDecoded || (longSpeech && kind == Kind::StreamDecodedAtAnchor)) {
    format.tag = 0x5A45;  // the speech codec
    format.bits = 4;
    format.blockAlign = 1;
    format.avgBytesPerSec = 4000;
    return testing::CanonicalFile(format, Noise(longSpeech ? 20001 : 3001));
  }
  return testing::CanonicalFile(format, Noise(4000));
}

class FaultSweepTest : public ::testing::TestWithParam<Kind> {};

TEST_P(FaultSweepTest, EveryHostCallFailedInTurnIsReportedOrHarmless) {
  const Kind kind = GetParam();
  // Decode buffers that grow as the stand-in's do, then, for whole runs,
  // buffers of fixed size read through in large reads.
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "decode buffers of fixed size, reads of 1 MiB" : "growing decode buffers");
    Plan base;
    base.fixedBuffers = fixed;
    base.readSize = fixed ? 1u << 20 : 0;
    const auto file = FileFor(kind, fixed);
    const Outcome clean = RunImport(kind, file, base);
    ASSERT_TRUE(clean.books.empty()) << clean.books;
    const Result cleanResult = kind == Kind::Export ? ErrMoreData : Ok;
    ASSERT_EQ(clean.result, cleanResult);
    if (kind != Kind::Export) {
      ASSERT_FALSE(clean.bytes.empty());
    }

    uint32_t swept = 0, reported = 0;
    // A run either reports its failure or delivers the whole sound, unchanged;
    // an import pushed again after its failure starts over and gives the whole
    // sound.
    auto judge = [&](Plan plan, const std::string& where) {
      plan.retry = kind != Kind::Export;
      const Outcome run = RunImport(kind, file, plan);
      ++swept;
      EXPECT_TRUE(run.books.empty()) << where << ":\n" << run.books;
      EXPECT_NE(run.result, testing::kEndlessPushes) << where;
      if (run.result != cleanResult) {
        ++reported;
        if (!run.retried) return;  // the failure came before any Push
        EXPECT_EQ(run.retryResult, Ok) << where << ", pushed again";
        EXPECT_TRUE(run.retryDescribed) << where << ": pushed again without a new header step";
        EXPECT_TRUE(run.retryBytes == clean.bytes)
            << where << ", pushed again: " << run.retryBytes.size() << " of " << clean.bytes.size()
            << " bytes delivered, or other bytes";
        return;
      }
      EXPECT_TRUE(run.bytes == clean.bytes)
          << where << ": success reported, but " << run.bytes.size() << " of "
          << clean.bytes.size() << " bytes delivered, or other bytes";
    };
    // Every call in turn answers as a COM host may say success, with a status:
    // the whole sound and success, or a failure; Push passes on no status but
    // the one SetStream answered, and no delivery goes on for ever.
    for (uint32_t call = 1; call <= clean.calls; ++call) {
      Plan plan = base;
      plan.statusCall = call;
      const Outcome run = RunImport(kind, file, plan);
      ++swept;
      const std::string where = "call " + std::to_string(call) + " answering a status";
      EXPECT_TRUE(run.books.empty()) << where << ":\n" << run.books;
      EXPECT_NE(run.result, testing::kEndlessPushes) << where;
      const bool streamed = kind == Kind::StreamPlain || kind == Kind::StreamDecodedAtAnchor;
      if ((run.result & 0x80000000u) != 0 && run.result != cleanResult) {
        ++reported;
        continue;
      }
      EXPECT_TRUE(run.result == cleanResult || (streamed && run.result == StatusIgnored))
          << where << ": Push answered " << run.result;
      EXPECT_TRUE(run.bytes == clean.bytes)
          << where << ": " << run.bytes.size() << " of " << clean.bytes.size()
          << " bytes delivered, or other bytes";
    }
    for (host::When when : {host::When::Instead, host::When::After})
      for (uint32_t call = 1; call <= clean.calls; ++call) {
        Plan plan = base;
        plan.call = call;
        plan.when = when;
        judge(plan, "call " + std::to_string(call) +
                        (when == host::When::After ? " failed after its work" : " failed"));
      }
    // A read cut short anywhere, a file's or a decode buffer's, or one that
    // brings nothing with success: the delivery goes on where it stopped, or
    // the import says the sound cannot be had.
    const struct {
      const char* operation;
      uint32_t count;
      uint32_t shortTo;
    } shortReads[] = {{"HostStream.Read", clean.fileReads, 3},
                      {"HandleStream.Read", clean.bufferReads, 3},
                      {"HandleStream.Read", clean.bufferReads, 0}};
    for (const auto& reads : shortReads)
      for (uint32_t read = 1; read <= reads.count; ++read) {
        Plan plan = base;
        plan.shortRead = read;
        plan.shortReadOf = reads.operation;
        plan.shortTo = reads.shortTo;
        judge(plan, std::string(reads.operation) + " " + std::to_string(read) + " giving " +
                        std::to_string(reads.shortTo) + " bytes at most");
      }
    // A read that delivers its bytes and calls it the end, as a stream that
    // runs dry may: the sound is whole, or the import says it is not.
    const struct {
      const char* operation;
      uint32_t count;
    } endingReads[] = {{"HostStream.Read", clean.fileReads}, {"HandleStream.Read", clean.bufferReads}};
    for (const auto& reads : endingReads)
      for (uint32_t read = 1; read <= reads.count; ++read) {
        Plan plan = base;
        plan.endingRead = reads.operation;
        plan.endingReadNth = read;
        judge(plan, std::string(reads.operation) + " " + std::to_string(read) +
                        " answering the end after its work");
      }
    std::cout << (fixed ? "fixed decode buffers: " : "growing decode buffers: ") << "swept "
              << swept << " runs (" << clean.calls
              << " calls per import, each failed instead of and after its work, "
              << clean.fileReads << " file reads cut short, " << clean.bufferReads
              << " buffer reads cut short and giving nothing, and "
              << clean.fileReads + clean.bufferReads
              << " reads answering the end after their work, and each call answering a status); "
              << reported
              << " reported (and pushed again where a Push failed), the rest harmless\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Imports, FaultSweepTest,
                         ::testing::Values(Kind::BlockPlain, Kind::BlockDecoded, Kind::BlockWholeFile,
                                           Kind::StreamPlain,
                                           Kind::StreamDecodedAtAnchor, Kind::Export),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           switch (info.param) {
                             case Kind::BlockPlain: return "BlockPlain";
                             case Kind::BlockDecoded: return "BlockDecoded";
                             case Kind::BlockWholeFile: return "BlockWholeFile";
                             case Kind::StreamPlain: return "StreamPlain";
                             case Kind::StreamDecodedAtAnchor: return "StreamDecodedAtAnchor";
                             case Kind::Export: return "Export";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace zel
