/*
 * Covers delivery in blocks, where each Push of the reader borrows a buffer from the receptor,
 * fills it and gives it back. ErrMoreData asks the host to push again and Ok marks the last block;
 * after an Ok or a failed block the next Push starts the delivery over from the header. The reader
 * keeps its place in the file between pushes, so the tests disturb it midway with faults, short
 * reads or a new source, and then compare the bytes the receptor collected with the whole sound.
 * The fixture's fault plan and journal, both part of the fake host, cause and record the host
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_fixture.h"

namespace zel {
namespace {

using host::Delivery;
using testing::Doubled;
using testing::FileOf;
using testing::Pattern;
using testing::ReaderTest;
using testing::Swapped;

// The push that delivers the last byte answers Ok itself: 80 bytes in buffers of 40 take two
// pushes, with no empty third one to announce the end. A sound without data still gets one block,
// of length 0.
TEST_F(ReaderTest, BlocksArriveOnePerPushUntilTheData) {
  struct Case {
    uint32_t dataSize;
    uint32_t buffer;
    std::vector<Result> results;
    std::vector<uint32_t> blocks;
  } cases[] = {
      {100, 40, {ErrMoreData, ErrMoreData, Ok}, {40, 40, 20}},
      {80, 40, {ErrMoreData, Ok}, {40, 40}},
      {100, 100, {Ok}, {100}},
      {100, 4096, {Ok}, {100}},
      {100, 41, {ErrMoreData, ErrMoreData, Ok}, {40, 40, 20}},  // odd: whole samples only
      {0, 64, {Ok}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dataSize) + " bytes in buffers of " + std::to_string(c.buffer));
    Attach(FileOf(Pattern(c.dataSize)));
    auto receptor = Block(Delivery::Plain, c.buffer);
    EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), c.results);
    EXPECT_EQ(receptor->Blocks(), c.blocks);
    EXPECT_EQ(receptor->Bytes(), Swapped(Pattern(c.dataSize)));
    // The hint that goes with each block is the size of the whole sound, not of the block or of
    // what remains.
    EXPECT_EQ(receptor->SizeHints(), std::vector<uint32_t>(c.blocks.size(), c.dataSize));
  }
}

TEST_F(ReaderTest, DecodedBlocksGiveTheWholeSoundWhateverTheirLength) {
  struct Case {
    size_t dataSize;
    uint32_t buffer;
  } cases[] = {
      {1001, 5},   {1001, 6},   {1001, 64}, {1001, 100},
      {1001, 999}, {1001, 4096},
      {1000, 1085},  // the first block is 1000 bytes, as long as the size hint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dataSize) + " bytes in buffers of " + std::to_string(c.buffer));
    const auto data = Pattern(c.dataSize);
    Attach(FileOf(data));
    // The count runs on through all cases, so only the difference belongs to this delivery.
    const uint32_t endsBefore = decoders.ends;
    auto receptor = Block(Delivery::Decoded, c.buffer);
    const auto results = PushAll(receptor.Get(), IID_SoundReceptor);
    EXPECT_EQ(results.back(), Ok);
    EXPECT_EQ(receptor->Bytes(), Doubled(data));
    EXPECT_EQ(decoders.ends, endsBefore + 1) << "the stream is closed at the end, ending the decoder";

    // The same as a stream receptor reads.
    Attach(FileOf(data));
    // A stream receptor takes the whole sound in a single Push, which makes it a second yardstick
    // that does not depend on how blocks are cut.
    auto streamed = Streamed(Delivery::Decoded, c.buffer);
    EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_EQ(streamed->Bytes(), receptor->Bytes());
  }
}

TEST_F(ReaderTest, WholeFileBlocksAreTheFileAsStored) {
  const auto file = FileOf(Pattern(300));
  Attach(file);
  auto receptor = Block(Delivery::WholeFile, 128);
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor).back(), Ok);
  // Compared with the file itself, header included, and without the byte swap that plain delivery
  // applies to samples.
  EXPECT_EQ(receptor->Bytes(), file);
}

// A block that fails comes back to the receptor, its failure is Push's
// answer, and the delivery is over: the next Push starts again with the
// header step and gives the whole sound, never a block twice.
TEST_F(ReaderTest, AFailedBlockEndsTheDeliveryAndTheNextPushStartsOver) {
  constexpr Result kFault = 0x80041234;
  using host::FaultPlan;
  struct Case {
    const char* operation;
    FaultPlan::When when;
    Delivery delivery;
  } cases[] = {
      {"HostStream.Read", FaultPlan::When::Instead, Delivery::Plain},
      {"HostStream.Read", FaultPlan::When::After, Delivery::Plain},
      {"HostStream.Seek", FaultPlan::When::Instead, Delivery::Plain},
      {"HostStream.Tell", FaultPlan::When::Instead, Delivery::Plain},
      {"SoundReceptor.PutBuffer", FaultPlan::When::Instead, Delivery::Plain},
      {"HostStream.Seek", FaultPlan::When::Instead, Delivery::Decoded},
      {"HandleStream.Read", FaultPlan::When::Instead, Delivery::Decoded},
      {"HostStream.Read", FaultPlan::When::Instead, Delivery::Decoded},
  };
  const auto data = Pattern(100);
  for (const Case& c : cases) {
    const bool decoded = c.delivery == Delivery::Decoded;
    SCOPED_TRACE(std::string(c.operation) + (c.when == FaultPlan::When::After ? " after" : "") +
                 (decoded ? ", decoded" : ""));
    Attach(FileOf(data));
    auto receptor = Block(c.delivery, 40);
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
    // Calls are counted from the start of the test, across cases, so one more than the present
    // count hits the next such call. The first Push has already delivered 40 of the 100 bytes,
    // which puts the fault in the middle of the delivery.
    host.faults.FailNth(c.operation, host.faults.Calls(c.operation) + 1, kFault, c.when);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), kFault);
    EXPECT_FALSE(receptor->Lent()) << "the buffer came back";

    // Drops the block from before the fault, so the final comparison sees the new delivery alone
    // and would show a block that is missing or repeated.
    receptor->Clear();
    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor).back(), Ok);
    host.journal.Stop();
    // One open and one description mean that the header step ran again, and ran once, instead of
    // the old stream being continued.
    EXPECT_EQ(host.journal.Matching({"FileService.OpenReadStream"}).size(), 1u);
    EXPECT_EQ(host.journal.Matching({"SoundReceptor.SetDescription"}).size(), 1u);
    EXPECT_EQ(receptor->Bytes(), decoded ? Doubled(data) : Swapped(data));
  }
}

TEST_F(ReaderTest, TheEndOfTheDataCompletesTheDeliveryWhateverTellSaysAfterIt) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Block(Delivery::Plain, 64);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
  // The last block's read asks Tell twice itself; the third is the reader's.
  host.faults.FailNth("HostStream.Tell", host.faults.Calls("HostStream.Tell") + 3, 0x80041234);
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), Ok);
  // Proves that the third Tell was made and did fail; without this the test would pass even if the
  // fault were never reached.
  EXPECT_EQ(host.faults.Fired(), 1u);
  EXPECT_EQ(receptor->Bytes(), Swapped(Pattern(100)));
  // The delivery counts as complete despite the fault, so the next one again takes two pushes, for
  // 64 and 36 bytes.
  receptor->Clear();
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), (std::vector<Result>{ErrMoreData, Ok}));
  EXPECT_EQ(receptor->Bytes(), Swapped(Pattern(100)));
}

TEST_F(ReaderTest, ABufferTooSmallForOneUnitIsRefusedNotTakenForTheEnd) {
  struct Case {
    Delivery delivery;
    uint32_t buffer;
  } cases[] = {
      {Delivery::Plain, 1},    // one byte of a 16-bit sample
      {Delivery::Decoded, 4},  // below the codec's block size of 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buffer);
    Attach(FileOf(Pattern(100)));
    auto receptor = Block(c.delivery, c.buffer);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrNotSupported);
    // The buffer goes back once with length 0. That looks like the single block of an empty sound,
    // so only the result tells the host that this is a refusal.
    EXPECT_EQ(receptor->Blocks(), std::vector<uint32_t>{0});
    EXPECT_FALSE(receptor->Lent());
  }
}

TEST_F(ReaderTest, ShortReadsOfTheFileDoNotEndTheDelivery) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Block(Delivery::Plain, 40);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
  host.faults.ShortenNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, 10);
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor).back(), Ok);
  // The shortened read becomes a short block of 10 and the next one is full again: 40 + 10 + 40
  // leaves 10 for the last. The end is thus judged by the position in the data, not by a block
  // that came out short.
  EXPECT_EQ(receptor->Blocks(), (std::vector<uint32_t>{40, 10, 40, 10}));
  EXPECT_EQ(receptor->Bytes(), Swapped(Pattern(100)));
}

TEST_F(ReaderTest, AfterTheEndTheNextPushDeliversAgainFromTheStart) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Block(Delivery::Plain, 64);
  host.journal.Start();
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), (std::vector<Result>{ErrMoreData, Ok}));
  // The receptor is not cleared in between, so its bytes hold both deliveries, one after the
  // other.
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), (std::vector<Result>{ErrMoreData, Ok}));
  host.journal.Stop();
  EXPECT_EQ(host.journal.Matching({"FileService.OpenReadStream"}).size(), 2u);
  EXPECT_EQ(host.journal.Matching({"SoundReceptor.NegotiateFormat"}).size(), 2u);
  const auto twice = [] {
    auto b = Swapped(Pattern(100));
    auto all = b;
    all.insert(all.end(), b.begin(), b.end());
    return all;
  }();
  EXPECT_EQ(receptor->Bytes(), twice);
}

TEST_F(ReaderTest, SetSourceDuringADeliveryStartsTheNewSourceFromItsStart) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Block(Delivery::Plain, 40);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
  const auto second = Pattern(30);
  // Reversed, so that the second sound is not simply the same pattern made shorter. Its 30 bytes
  // fit into one buffer and end before the old position of 40, so a reader that kept its place
  // could not deliver them.
  Attach(FileOf(std::vector<uint8_t>(second.rbegin(), second.rend())));
  receptor->Clear();
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), (std::vector<Result>{Ok}));
  EXPECT_EQ(receptor->Bytes(), Swapped(std::vector<uint8_t>(second.rbegin(), second.rend())));
}

TEST_F(ReaderTest, TheClassesOwnReceptorLendsNothingAndGetsNothing) {
  Attach(FileOf(Pattern(100)));
  host::Ref<Unknown> own = host::Ref<Unknown>::Adopt(Create(IID_SoundReceptor));
  ASSERT_TRUE(own);
  host.journal.Start();
  // With no buffer lent there is no progress and no error either: the delivery stays open, and
  // pushing again gives the same answer.
  EXPECT_EQ(reader->Push(own.Get(), IID_SoundReceptor), ErrMoreData);
  EXPECT_EQ(reader->Push(own.Get(), IID_SoundReceptor), ErrMoreData);
  host.journal.Stop();
  // Nothing was asked of the file beyond the header: no bytes to read into.
  for (const std::string& line : host.journal.Matching({"HostStream.Read("}))
    EXPECT_TRUE(line == "HostStream.Read(8)" || line == "HostStream.Read(4)" ||
                line == "HostStream.Read(18)" || line == "HostStream.Read(512)" ||
                line == "HostStream.Read(0)")
        << line;
}

}  // namespace
}  // namespace zel
