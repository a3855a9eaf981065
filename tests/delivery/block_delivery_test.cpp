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
    EXPECT_EQ(receptor->SizeHints(), std::vector<uint32_t>(c.blocks.size(), c.dataSize));
  }
}

TEST_F(ReaderTest, DecodedBlocksGiveTheWholeSoundWhateverTheirLength) {
  const auto data = Pattern(1001);
  for (uint32_t buffer : {5u, 6u, 64u, 100u, 999u, 4096u}) {
    SCOPED_TRACE(buffer);
    Attach(FileOf(data));
    auto receptor = Block(Delivery::Decoded, buffer);
    const auto results = PushAll(receptor.Get(), IID_SoundReceptor);
    EXPECT_EQ(results.back(), Ok);
    EXPECT_EQ(receptor->Bytes(), Doubled(data));

    // The same as a stream receptor reads.
    Attach(FileOf(data));
    auto streamed = Streamed(Delivery::Decoded, buffer);
    EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_EQ(streamed->Bytes(), receptor->Bytes());
  }
}

TEST_F(ReaderTest, WholeFileBlocksAreTheFileAsStored) {
  const auto file = FileOf(Pattern(300));
  Attach(file);
  auto receptor = Block(Delivery::WholeFile, 128);
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor).back(), Ok);
  EXPECT_EQ(receptor->Bytes(), file);
}

TEST_F(ReaderTest, AFailingReadIsReportedNotTakenForTheEnd) {
  constexpr Result kFault = 0x80041234;
  for (host::FaultPlan::When when : {host::FaultPlan::When::Instead, host::FaultPlan::When::After}) {
    Attach(FileOf(Pattern(100)));
    auto receptor = Block(Delivery::Plain, 40);
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
    host.faults.FailNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, kFault, when);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), kFault);
    // The buffer came back, with nothing in it; the delivery goes on.
    EXPECT_EQ(receptor->Blocks(), (std::vector<uint32_t>{40, 0}));
    EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), (std::vector<Result>{ErrMoreData, Ok}));
    EXPECT_EQ(receptor->Bytes(), Swapped(Pattern(100)));
  }
}

TEST_F(ReaderTest, ShortReadsOfTheFileDoNotEndTheDelivery) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Block(Delivery::Plain, 40);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
  host.faults.ShortenNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, 10);
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor).back(), Ok);
  EXPECT_EQ(receptor->Blocks(), (std::vector<uint32_t>{40, 10, 40, 10}));
  EXPECT_EQ(receptor->Bytes(), Swapped(Pattern(100)));
}

TEST_F(ReaderTest, AfterTheEndTheNextPushDeliversAgainFromTheStart) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Block(Delivery::Plain, 64);
  host.journal.Start();
  EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor), (std::vector<Result>{ErrMoreData, Ok}));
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
