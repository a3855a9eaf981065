/*
 * Checks the header step of a Push: what the reader offers a receptor, how the receptor's choice
 * shapes the description, and at which point a refusal or a failure ends the step. Each test
 * attaches a small file, pushes a receptor and reads back what that receptor recorded. Where a
 * Push fails, two of the tests push again without attaching anew, to show that the reader
 * recovered by itself.
 */
#include <gtest/gtest.h>

#include "reader_fixture.h"

namespace zel {
namespace {

using host::Delivery;
using testing::ReaderTest;

TEST_F(ReaderTest, TheReceptorsAnswersSetTheDelivery) {
  struct Case {
    Delivery choice;
    uint32_t flags;
    Guid format;
    Guid decoder;
    // Whether the described positions count from the start of the file or from the start of the
    // sound data.
    bool fileRelative;
  } cases[] = {
      {Delivery::Plain, 0, NullId, NullId, false},
      {Delivery::Decoded, DeliverDecoded, NullId, ZelDecoder, false},
      {Delivery::WholeFile, DeliverWholeFile, NativeFileFormat, NullId, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    Attach(testing::FileOf(testing::Pattern(100)));
    auto receptor = Streamed(c.choice, 64);
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
    // The offer is compared with the same lists in every case: it is made before the receptor
    // answers, so the choice cannot change it.
    const auto& offer = receptor->Negotiated();
    EXPECT_EQ(offer.rates, std::vector<uint32_t>{8000});
    EXPECT_EQ(offer.depths, std::vector<uint32_t>{16});
    EXPECT_EQ(offer.formats, (std::vector<Guid>{NullId, NativeFileFormat}));
    EXPECT_EQ(offer.decoders, (std::vector<Guid>{NullId, ZelDecoder}));

    EXPECT_EQ(Record()->DeliveryFlags, c.flags);
    // The data starts at byte 46 and is 100 bytes long, so a whole file's sound runs from 46 to
    // 146 and any other delivery's from 0 to 100. The saved position stays 46 in all three cases.
    EXPECT_EQ(Record()->SavedDataPosition, 46u);
    EXPECT_EQ(Record()->SavedDataSize, 100u);
    const SoundDescription& d = offer.description;
    ASSERT_TRUE(offer.described);
    EXPECT_EQ(d.DataFormatId, c.format);
    EXPECT_EQ(d.DecoderClassId, c.decoder);
    EXPECT_EQ(uint32_t{d.DataPosition}, c.fileRelative ? 46u : 0u);
    EXPECT_EQ(uint32_t{d.StartPosition}, c.fileRelative ? 46u : 0u);
    EXPECT_EQ(uint32_t{d.EndPosition}, c.fileRelative ? 146u : 100u);
    EXPECT_EQ(uint32_t{d.DataSize}, 100u);
  }
}

// The file as stored is no sound to decode: the receptor is told nothing,
// nothing is read, and the next Push starts over.
TEST_F(ReaderTest, TheWholeFileWithTheDecoderIsRefusedBeforeTheDescription) {
  const auto data = testing::Pattern(100);
  // Both kinds of receptor must be refused at the same point: after they have negotiated, before
  // they are described.
  for (bool blocks : {true, false}) {
    SCOPED_TRACE(blocks ? "block receptor" : "stream receptor");
    Attach(testing::FileOf(data));
    if (blocks) {
      auto block = Block(Delivery::WholeFileDecoded, 64);
      EXPECT_EQ(reader->Push(block.Get(), IID_SoundReceptor), ErrNotSupported);
      EXPECT_TRUE(block->Blocks().empty());
      EXPECT_TRUE(block->Negotiated().negotiated);
      EXPECT_FALSE(block->Negotiated().described);
    } else {
      auto streamed = Streamed(Delivery::WholeFileDecoded, 64);
      EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), ErrNotSupported);
      EXPECT_EQ(streamed->Streams(), 0u);
      EXPECT_TRUE(streamed->Negotiated().negotiated);
      EXPECT_FALSE(streamed->Negotiated().described);
    }
    // Refusing must not create a decoder. The plain delivery below needs none either, so the count
    // is still 0 in the second round.
    EXPECT_EQ(decoders.made, 0u);

    // Uses the source already attached, with a new receptor of another choice: getting the whole
    // sound shows that nothing of the refused delivery was left behind.
    auto plain = Block(Delivery::Plain, 64);
    EXPECT_EQ(PushAll(plain.Get(), IID_SoundReceptor).back(), Ok);
    EXPECT_EQ(plain->Bytes(), testing::Swapped(data));
  }
}

// The receptor is an ordinary one and only the kind passed to Push is wrong, so the refusal shows
// that the kind is judged after the description, just before any sound would move.
TEST_F(ReaderTest, AnUnknownKindIsNegotiatedAndDescribedThenRefused) {
  Attach(testing::FileOf(testing::Pattern(100)));
  auto receptor = Block(Delivery::Plain, 64);
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundWriter), ErrNotSupported);
  EXPECT_TRUE(receptor->Negotiated().negotiated);
  EXPECT_TRUE(receptor->Negotiated().described);
  EXPECT_TRUE(receptor->Blocks().empty());
}

// Each row names one host call of the header step; its error must come out of Push as the same
// value, not replaced by a general one.
TEST_F(ReaderTest, HeaderStepFailuresReachTheHostUnchanged) {
  constexpr Result kFault = 0x80041234;
  struct Case {
    const char* operation;
    Delivery delivery;
  } cases[] = {
      {"HostCallback.CreateInstance", Delivery::Plain},
      {"FormatService.LookupFormat", Delivery::Plain},
      {"FileService.OpenReadStream", Delivery::Plain},
      {"Instance.QueryInterface", Delivery::Plain},
      {"HostStream.Open", Delivery::Plain},
      {"HostStream.Read", Delivery::Plain},
      {"SoundReceptor.NegotiateFormat", Delivery::Plain},
      {"SoundReceptor.SetDescription", Delivery::Plain},
      // The decoder's set-up is the step's last part.
      {"HandleStreamService.OpenHandleStream", Delivery::Decoded},
  };
  const auto data = testing::Pattern(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Attach(testing::FileOf(data));
    auto receptor = Block(c.delivery, 64);
    // Set after the file is attached and the receptor made, so that the fault strikes a call made
    // by Push and not one of the set-up.
    FailNext(c.operation, kFault);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), kFault);
    // The next Push opens the source again and delivers all of it.
    receptor->Clear();
    // 100 bytes do not fit one 64-byte buffer, so PushAll goes on through ErrMoreData and the last
    // answer is the one that counts.
    EXPECT_EQ(PushAll(receptor.Get(), IID_SoundReceptor).back(), Ok);
    EXPECT_TRUE(receptor->Negotiated().negotiated);
    EXPECT_EQ(receptor->Bytes(), c.delivery == Delivery::Decoded ? testing::Doubled(data)
                                                                  : testing::Swapped(data));
  }
}

TEST_F(ReaderTest, AFileTheHeaderStepRefusesIsReported) {
  // The RIFF size of 4 covers just the WAVE tag, so the file agrees with its own header and yet
  // ends before the first chunk.
  Attach({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
  auto receptor = Block(Delivery::Plain, 64);
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrEndOfData)
      << "a header that ends early is a failure, not the end of a delivery";
  // The format must be known before anything can be offered, so the receptor is never asked.
  EXPECT_FALSE(receptor->Negotiated().negotiated);
}

}  // namespace
}  // namespace zel
