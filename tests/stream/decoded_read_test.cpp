#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream_fixture.h"

namespace zel {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::DecoderStep;

constexpr Result kFault = 0x80041234;

Bytes Counting(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// What the test decoder makes of data: every byte twice.
Bytes Doubled(const Bytes& data) {
  Bytes out;
  for (uint8_t b : data) out.insert(out.end(), 2, b);
  return out;
}

using DecodedReadTest = testing::SoundStreamTest;

TEST_F(DecodedReadTest, BlocksShrinkUntilNineTenthsOfTheRequestAreFilled) {
  const Bytes data = Counting(1000);
  PrepareDecoded(data);
  host.journal.Start();
  const auto outcome = ReadOnce(1000);
  host.journal.Stop();
  EXPECT_EQ(outcome.result, Ok);
  // 333, 111 and 37 bytes of the file give 666 + 222 + 74 decoded bytes; 38
  // missing is at most a tenth.
  EXPECT_EQ(decoders.sizesSeen, (std::vector<int32_t>{333, 111, 37}));
  EXPECT_EQ(outcome.delivered, 962u);
  EXPECT_EQ(outcome.bytes, Doubled(Bytes(data.begin(), data.begin() + 481)));
  EXPECT_EQ(decoders.channelsSeen, 1);
  EXPECT_EQ(decoders.codecSeen, 0x34505A53);

  // The properties are put before every block, Begin comes once, and every
  // block finds its own size in the Dictionary the decoder was given.
  EXPECT_EQ(decoders.begins, 1u);
  ASSERT_EQ(decoders.propertiesSeen.size(), 3u);
  EXPECT_EQ(decoders.propertiesSeen[1], decoders.propertiesSeen[0]);
  EXPECT_EQ(decoders.propertiesSeen[2], decoders.propertiesSeen[0]);
  const auto order = host.journal.Matching({"Dictionary.Put", "TestDecoder."});
  const std::vector<std::string> block = {
      "Dictionary.Put(3,\"SoundStreamFilter_iSize\",", "Dictionary.Put(3,\"SoundStreamFilter_iNumChannels\",1,4)",
      "Dictionary.Put(3,\"ZelCodecClassID\",", "TestDecoder.Process()"};
  ASSERT_EQ(order.size(), 13u) << host.journal.Text();
  EXPECT_EQ(order[3], "TestDecoder.Begin()");
  for (size_t i = 0, line = 0; i < 3; ++i)
    for (size_t k = 0; k < block.size(); ++k, ++line) {
      if (i == 0 && k == 3) ++line;  // Begin
      EXPECT_EQ(order[line].substr(0, block[k].size()), block[k]) << line;
    }

  // A later read reuses the same decoder and Dictionary: no second Begin,
  // and the decoder finds this read's block sizes where it looks.
  const auto second = ReadOnce(100);
  EXPECT_EQ(second.result, Ok);
  EXPECT_EQ(decoders.begins, 1u);
  EXPECT_EQ(decoders.propertiesSeen.back(), decoders.propertiesSeen[0]);
  EXPECT_EQ(std::vector<int32_t>(decoders.sizesSeen.begin() + 3, decoders.sizesSeen.end()),
            (std::vector<int32_t>{33, 11, 4}));
  EXPECT_EQ(second.bytes, Doubled(Bytes(data.begin() + 481, data.begin() + 481 + 48)));
}

TEST_F(DecodedReadTest, ReadsInAnyBufferSizeGiveTheWholeDecodedSound) {
  const Bytes data = Counting(3001);
  for (uint32_t size : {3u, 4u, 7u, 100u, 1000u, 4096u, 10000u}) {
    SCOPED_TRACE(size);
    PrepareDecoded(data);
    Bytes all;
    Result r = Ok;
    for (int reads = 0; r == Ok && reads < 10000; ++reads) {
      const auto outcome = ReadOnce(size);
      r = outcome.result;
      all.insert(all.end(), outcome.bytes.begin(), outcome.bytes.end());
    }
    EXPECT_EQ(r, ErrEndOfData);
    EXPECT_EQ(all, Doubled(data));
    ASSERT_EQ(stream->Close(), Ok);
    stream->SetHostStream(nullptr);
  }
}

// Below one block nothing can be decoded; while data remains that is the
// caller's buffer being too small, not the end of the sound.
TEST_F(DecodedReadTest, ACountBelowTheBlockSizeIsRefusedWhileDataRemains) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t count;
    Result result;
  } cases[] = {
      {"data remains", 0, 4, ErrNotSupported},
      {"the last byte remains", 99, 4, ErrNotSupported},
      {"at the end", 100, 4, ErrEndOfData},
      {"nothing asked", 0, 0, Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareDecoded(Counting(100), 5);
    ASSERT_EQ(stream->Seek(c.start), Ok);
    const auto outcome = ReadOnce(c.count);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.delivered, 0u);
    EXPECT_EQ(decoders.processes, 0u);
    EXPECT_EQ(decoders.begins, 0u);
    uint32_t position = 0;
    EXPECT_EQ(stream->Tell(&position), Ok);
    EXPECT_EQ(position, c.start);
    ASSERT_EQ(stream->Close(), Ok);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(DecodedReadTest, ABufferStreamThatAnswersItsEndWithTheBytesKeepsThem) {
  const Bytes data = Counting(1000);
  PrepareDecoded(data);
  host.faults.FailNth("HandleStream.Read", host.faults.Calls("HandleStream.Read") + 1,
                      ErrEndOfData, host::FaultPlan::When::After);
  const auto outcome = ReadOnce(1000);
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(outcome.bytes, Doubled(Bytes(data.begin(), data.begin() + 481)));
}

// The decoder has taken the block's input once its sound is in the buffer:
// every byte of it must come back, however the buffer stream reads.
TEST_F(DecodedReadTest, EveryDecodedByteComesBackFromTheBufferStream) {
  const Bytes data = Counting(3001);
  struct Case {
    const char* name;
    uint32_t cap;         // most bytes per read of the buffer stream
    uint32_t emptyRead;   // the n-th read from now gives nothing with success; 0: none
    Result result;
  } cases[] = {
      {"reads of 3 bytes", 3, 0, ErrEndOfData},
      {"reads of 1 byte", 1, 0, ErrEndOfData},
      {"a read that gives nothing", 3, 2, ErrNotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareDecoded(data);
    host.faults.CapReads("HandleStream.Read", c.cap);
    if (c.emptyRead != 0)
      host.faults.EmptyNth("HandleStream.Read", host.faults.Calls("HandleStream.Read") + c.emptyRead);
    Bytes all;
    Result r = Ok;
    for (int reads = 0; r == Ok && reads < 100; ++reads) {
      const auto outcome = ReadOnce(4096);
      r = outcome.result;
      all.insert(all.end(), outcome.bytes.begin(), outcome.bytes.end());
    }
    EXPECT_EQ(r, c.result);
    if (c.result == ErrEndOfData) {
      EXPECT_EQ(all, Doubled(data));
    }
    host.faults.Clear();
    ASSERT_EQ(stream->Close(), Ok);
    stream->SetHostStream(nullptr);
  }
}

// A large read is served in steps whose output fits the 65536-byte decode
// buffer, so a buffer that cannot grow loses nothing.
TEST_F(DecodedReadTest, NoStepDecodesMoreThanTheDecodeBufferHolds) {
  const Bytes data = Counting(300000);
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed buffer" : "growing buffer");
    PrepareDecoded(data);
    if (fixed) host.faults.FixHandleCapacity();
    const auto outcome = ReadOnce(1u << 20);
    EXPECT_EQ(outcome.result, ErrEndOfData);
    EXPECT_TRUE(outcome.bytes == Doubled(data)) << outcome.delivered << " bytes";
    ASSERT_FALSE(decoders.sizesSeen.empty());
    for (int32_t size : decoders.sizesSeen) EXPECT_LE(2 * size, 0x10000);
    host.faults.Clear();
    ASSERT_EQ(stream->Close(), Ok);
    stream->SetHostStream(nullptr);
    decoders = {};
  }
}

// A decoder that filled the whole buffer and says its output is full may
// have taken input whose sound found no room.
TEST_F(DecodedReadTest, AFullDecodeBufferIsAFailure) {
  PrepareDecoded(Counting(1000));
  host.faults.FixHandleCapacity();
  decoders.steps = {DecoderStep{2, ErrOutOfMemory, 0x10000}};
  const auto outcome = ReadOnce(1000);
  EXPECT_EQ(outcome.result, ErrOutOfMemory);
  EXPECT_EQ(outcome.delivered, 0u);
}

TEST_F(DecodedReadTest, DecoderResultsThatLetTheReadGoOn) {
  struct Case {
    Result processResult;
    Result expected;
    uint32_t delivered;
  } cases[] = {
      {ErrFilterNonFatal, Ok, 962},
      {ErrOutOfMemory, Ok, 962},
      {kFault, kFault, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.processResult);
    PrepareDecoded(Counting(1000));
    decoders.steps = {DecoderStep{2, c.processResult, 0}};
    const auto outcome = ReadOnce(1000);
    EXPECT_EQ(outcome.result, c.expected);
    EXPECT_EQ(outcome.delivered, c.delivered);
    ASSERT_EQ(stream->Close(), Ok);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(DecodedReadTest, ABlockThatTakesBytesButGivesNothingYetDoesNotEndTheRead) {
  const Bytes data = Counting(1000);
  PrepareDecoded(data);
  // The first block is held back whole; the next ones give their bytes.
  decoders.steps = {DecoderStep{0, Ok, 0}, DecoderStep{2, Ok, 0}};
  const auto outcome = ReadOnce(100);
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(decoders.sizesSeen, (std::vector<int32_t>{33, 33, 11, 4}));
  EXPECT_EQ(outcome.bytes, Doubled(Bytes(data.begin() + 33, data.begin() + 81)));
}

TEST_F(DecodedReadTest, DecodedBytesBeyondTheRequestAreDropped) {
  PrepareDecoded(Counting(1000));
  decoders.steps = {DecoderStep{2, Ok, 50}};
  const auto outcome = ReadOnce(100);
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(outcome.delivered, 100u);
  EXPECT_EQ(decoders.processes, 1u);
  Bytes expected = Doubled(Counting(33));
  expected.insert(expected.end(), 34, 0xEE);
  EXPECT_EQ(outcome.bytes, expected);
}

TEST_F(DecodedReadTest, EveryFailingCallIsReturnedWithNothingCounted) {
  struct Case {
    const char* operation;
    host::FaultPlan::When when;
  } cases[] = {
      {"HostCallback.CreateInstance", host::FaultPlan::When::Instead},
      {"DictionaryService.NewDictionary", host::FaultPlan::When::Instead},
      {"DictionaryService.NewDictionary", host::FaultPlan::When::After},
      {"HandleStream.Seek", host::FaultPlan::When::Instead},
      {"Dictionary.Put", host::FaultPlan::When::Instead},
      {"HandleStream.Tell", host::FaultPlan::When::Instead},
      {"HandleStream.Read", host::FaultPlan::When::Instead},
      {"HandleStream.Read", host::FaultPlan::When::After},
      {"HostStream.Read", host::FaultPlan::When::Instead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + (c.when == host::FaultPlan::When::After ? " after" : ""));
    PrepareDecoded(Counting(1000));
    host.faults.FailNth(c.operation, host.faults.Calls(c.operation) + 1, kFault, c.when);
    const auto outcome = ReadOnce(1000);
    EXPECT_EQ(outcome.result, kFault);
    EXPECT_EQ(outcome.delivered, 0u);
    ASSERT_EQ(stream->Close(), Ok);
    stream->SetHostStream(nullptr);
  }
}

}  // namespace
}  // namespace zel
