// Receptors that lend no room, and codecs that expand more than the stand-in
// library's: a delivery never stands still, and no decoded byte is dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_fixture.h"
#include "tests/support/codec_library_double.h"

namespace zel {
namespace {

using host::BlockReceptor;
using host::Delivery;
using testing::Doubled;
using testing::FileOf;
using testing::Pattern;
using testing::ReaderTest;
using testing::Swapped;

// A receptor that pushes on at every ErrMoreData, as it must, would spin for
// ever on a buffer with no room; it is told ErrNotSupported instead, and the
// delivery is over: the next Push starts over and gives the whole sound.
TEST_F(ReaderTest, ABufferWithNoRoomIsRefusedNotPushedForEver) {
  const auto data = Pattern(100);
  struct Case {
    const char* name;
    BlockReceptor::NoRoom when;
    bool withBuffer;
    Delivery delivery;
    uint32_t claimed = 0;  // the capacity a null buffer comes with
  } cases[] = {
      {"once, with its buffer", BlockReceptor::NoRoom::Once, true, Delivery::Plain},
      {"once, without a buffer", BlockReceptor::NoRoom::Once, false, Delivery::Plain},
      {"once, decoded", BlockReceptor::NoRoom::Once, true, Delivery::Decoded},
      {"once, whole file", BlockReceptor::NoRoom::Once, false, Delivery::WholeFile},
      {"always", BlockReceptor::NoRoom::Always, true, Delivery::Plain},
      {"always, decoded, without a buffer", BlockReceptor::NoRoom::Always, false, Delivery::Decoded},
      // A null buffer reads nothing, whatever capacity it claims.
      {"once, a null buffer of 40 bytes, decoded", BlockReceptor::NoRoom::Once, false,
       Delivery::Decoded, 40},
      {"once, a null buffer of 40 bytes, plain", BlockReceptor::NoRoom::Once, false,
       Delivery::Plain, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(FileOf(data));
    auto receptor = Block(c.delivery, 40);
    // The first block comes; then no room.
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
    receptor->LendNoRoom(c.when, c.withBuffer, c.claimed);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrNotSupported);
    EXPECT_FALSE(receptor->Lent()) << "the buffer came back";
    EXPECT_EQ(receptor->Blocks().back(), 0u);

    receptor->Clear();
    const auto results = PushAll(receptor.Get(), IID_SoundReceptor, 1000);
    if (c.when == BlockReceptor::NoRoom::Always) {
      EXPECT_EQ(results, std::vector<Result>{ErrNotSupported});
      EXPECT_TRUE(receptor->Negotiated().described) << "started over";
      continue;
    }
    EXPECT_EQ(results.back(), Ok);
    EXPECT_TRUE(receptor->Negotiated().described) << "started over";
    EXPECT_EQ(receptor->Bytes(), c.delivery == Delivery::Decoded     ? Doubled(data)
                                 : c.delivery == Delivery::WholeFile ? FileOf(data)
                                                                     : Swapped(data));
  }
}

// No room is no fault once no sound remains: an empty data chunk, and the
// lone last byte of an odd 16-bit chunk, end the delivery as before.
TEST_F(ReaderTest, NoRoomWithNoSoundLeftEndsTheDelivery) {
  for (size_t size : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(size);
    Attach(FileOf(Pattern(size)));
    auto receptor = Block(Delivery::Plain, 40);
    receptor->LendNoRoom(BlockReceptor::NoRoom::Always);
    EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor, 1000).back(), Ok);
    EXPECT_TRUE(receptor->Bytes().empty());
  }
}

// A codec library whose figures say 8 bytes of sound for each byte of the
// file, and a decoder that makes as much: every step's input is sized from
// those figures, so no step decodes more than its read still needs.
TEST_F(ReaderTest, ACodecExpandingEightfoldLosesNoDecodedByte) {
  testing::CodecLibrary().entries[0].factorC = 8;  // blocks of 8 / 1 + 1 = 9
  decoders.steps = {testing::DecoderStep{8}};
  const auto data = Pattern(1001);
  std::vector<uint8_t> expected;
  for (uint8_t b : data) expected.insert(expected.end(), 8, b);
  for (uint32_t size : {9u, 10u, 17u, 100u, 4096u, 8008u, 65536u, 1u << 20}) {
    SCOPED_TRACE(size);
    Attach(FileOf(data));
    auto blocks = Block(Delivery::Decoded, size);
    EXPECT_EQ(PushAll(blocks.Get(), IID_SoundReceptor).back(), Ok);
    EXPECT_EQ(blocks->Bytes(), expected);
    Attach(FileOf(data));
    auto streamed = Streamed(Delivery::Decoded, size);
    EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_EQ(streamed->Bytes(), expected);
  }
}

}  // namespace
}  // namespace zel
