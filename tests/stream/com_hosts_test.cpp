// Hosts as they are written: answers that say success with a COM status, a
// receptor that keeps a stream or takes over from another, anchors on every
// form, reads that report more than they were asked. The sound is whole, or
// the import says it is not; a Push never passes a status on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/dictionary.h"
#include "platform/host/stream_receptor.h"
#include "real_files.h"
#include "tests/codec/test_support.h"

namespace zel {
namespace {

using host::Delivery;
using testing::Built;
using testing::Bytes;
using testing::LibraryDecode;
using testing::PlainForm;
using testing::RealDecodeTest;
using testing::Sample;
using testing::TestFile;

constexpr Result kFault = 0x80041234;

uint16_t BitsOf(const TestFile& f) {
  return static_cast<uint16_t>(f.bytes[34] | f.bytes[35] << 8);
}

class ComHostTest : public RealDecodeTest {
 protected:
  void TearDown() override {
    source_.Reset();
    RealDecodeTest::TearDown();
  }
  host::Ref<SoundReader> Reader(const TestFile& f) {
    auto reader = host::Ref<SoundReader>::Adopt(Create<SoundReader>(IID_SoundReader));
    source_ = host.MemoryFile(f.bytes);
    EXPECT_EQ(reader->SetSource(source_.Get()), Ok);
    return reader;
  }
  host::Ref<host::BlockReceptor> Block(Delivery choice, uint32_t size) {
    return host::Ref<host::BlockReceptor>::Adopt(new host::BlockReceptor(host, choice, size));
  }
  host::Ref<host::StreamReceptor> Streamed(Delivery choice, uint32_t size) {
    return host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(host, choice, size));
  }
  // Pushes until the delivery ends; a hang fails the test, not the clock.
  static Result PushAll(SoundReader* reader, Unknown* receptor) {
    Result r;
    size_t pushes = 0;
    while ((r = reader->Push(receptor, IID_SoundReceptor)) == ErrMoreData)
      if (++pushes > 1000000) return ErrMoreData;
    return r;
  }
  static Bytes Expected(const TestFile& f, Delivery choice) {
    return choice == Delivery::Decoded ? LibraryDecode(f) : PlainForm(f, BitsOf(f));
  }

  host::Ref<host::FileSource> source_;
};

// A file cut short: its data chunk claims more than the file holds, so the
// reads at its end come back short, which a COM stream answers with 1.
TestFile CutShort(TestFile f, size_t by) {
  f.name += ", cut short";
  f.bytes.resize(f.bytes.size() - by);
  f.dataSize -= by;
  return f;
}

TEST_F(ComHostTest, ReadsAnsweringOneAtTheEndDeliverTheirBytes) {
  const TestFile files[] = {
      CutShort(Sample("speech-ima.zel", codec::CodecKind::ZelSpeech), 1000),
      CutShort(Sample("speech-pcm16.zel", codec::CodecKind::Pcm16), 1001),
      CutShort(Built("pcm8 stereo", codec::CodecKind::Pcm8, codec::kFormatTagPcm, 2, 8, 3001),
               1001),
  };
  for (const TestFile& f : files)
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (bool blocks : {true, false}) {
        SCOPED_TRACE(f.name + (choice == Delivery::Decoded ? ", decoded" : ", plain") +
                     (blocks ? ", blocks" : ", stream"));
        host.faults.Clear();
        host.faults.StatusOnShortReads("HostStream.Read");
        host.faults.StatusOnShortReads("HandleStream.Read");
        auto reader = Reader(f);
        Bytes got;
        if (blocks) {
          auto receptor = Block(choice, 1000);
          EXPECT_EQ(PushAll(reader.Get(), receptor.Get()), Ok);
          got = receptor->Bytes();
        } else {
          auto receptor = Streamed(choice, 1000);
          EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
          EXPECT_EQ(receptor->LastResult(), ErrEndOfData);
          got = receptor->Bytes();
        }
        EXPECT_TRUE(codec::test::SameBytes(got, Expected(f, choice)));
        host.faults.Clear();
      }
}

// The speech codec's state runs on from the start: read again without a
// fresh Begin, the second reading would differ from its first byte on.
TEST_F(ComHostTest, AHandOverWhoseSeekAnswersAStatusReadsTheSameSoundAgain) {
  const TestFile f = Sample("speech-ima.zel", codec::CodecKind::ZelSpeech);
  auto reader = Reader(f);
  auto receptor = Streamed(Delivery::Decoded, 4096);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
  const Bytes first = receptor->Bytes();
  ASSERT_TRUE(codec::test::SameBytes(first, LibraryDecode(f)));

  receptor->Clear();
  host.faults.FailNth("HostStream.Seek", host.faults.Calls("HostStream.Seek") + 1, StatusIgnored,
                      host::When::AsStatus);
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
  EXPECT_EQ(host.faults.Fired(), 1u);
  EXPECT_TRUE(codec::test::SameBytes(receptor->Bytes(), first));
}

// A receptor that keeps the stream and fails the hand-over may read on; the
// next Push negotiates with another receptor, and the kept stream reads as
// it was handed over, decoded or plain.
TEST_F(ComHostTest, AKeptStreamKeepsItsFormWhateverTheNextPushChooses) {
  const TestFile f = Sample("speech-ima.zel", codec::CodecKind::ZelSpeech);
  for (Delivery kept : {Delivery::Decoded, Delivery::Plain}) {
    const Delivery next = kept == Delivery::Decoded ? Delivery::Plain : Delivery::Decoded;
    SCOPED_TRACE(kept == Delivery::Decoded ? "kept decoded, then plain blocks"
                                           : "kept plain, then decoded blocks");
    auto reader = Reader(f);
    auto keeper = Streamed(kept, 4096);
    keeper->KeepStream();
    keeper->AnswerWith(kFault);
    ASSERT_EQ(reader->Push(keeper.Get(), IID_SoundStreamReceptor), kFault);
    auto blocks = Block(next, 1000);
    EXPECT_EQ(PushAll(reader.Get(), blocks.Get()), Ok);
    EXPECT_TRUE(codec::test::SameBytes(blocks->Bytes(), Expected(f, next)));

    ASSERT_NE(keeper->Kept(), nullptr);
    EXPECT_EQ(keeper->ReadAll(keeper->Kept()), Ok);
    EXPECT_EQ(keeper->LastResult(), ErrEndOfData);
    EXPECT_TRUE(codec::test::SameBytes(keeper->Bytes(), Expected(f, kept)));
  }
}

// Each receptor chooses its own form and is told the sound before it gets
// any: a block receptor, a stream receptor taking over mid-delivery, then
// another block receptor that wants the whole file.
TEST_F(ComHostTest, EachReceptorGetsItsOwnNegotiationAndDescription) {
  const TestFile f = Sample("speech-pcm16.zel", codec::CodecKind::Pcm16);
  auto reader = Reader(f);
  auto first = Block(Delivery::Plain, 1000);
  ASSERT_EQ(reader->Push(first.Get(), IID_SoundReceptor), ErrMoreData);
  auto streamed = Streamed(Delivery::Decoded, 4096);
  EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), Ok);
  auto last = Block(Delivery::WholeFile, 1000);
  EXPECT_EQ(PushAll(reader.Get(), last.Get()), Ok);

  EXPECT_FALSE(first->Lent());
  const Bytes plain = PlainForm(f, 16);
  EXPECT_EQ(first->Bytes(), Bytes(plain.begin(), plain.begin() + 1000));
  ASSERT_TRUE(streamed->Negotiated().negotiated && streamed->Negotiated().described);
  EXPECT_EQ(streamed->Negotiated().description.DecoderClassId, ZelDecoder);
  EXPECT_TRUE(codec::test::SameBytes(streamed->Bytes(), LibraryDecode(f)));
  ASSERT_TRUE(last->Negotiated().negotiated && last->Negotiated().described);
  EXPECT_EQ(last->Negotiated().description.DataFormatId, NativeFileFormat);
  EXPECT_EQ(uint32_t{last->Negotiated().description.DataPosition}, f.dataPosition);
  EXPECT_TRUE(codec::test::SameBytes(last->Bytes(), f.bytes));
}

// A time or a frame leads to the same place whatever the form: with the
// whole file the stream stands in the file's own positions, inside the data.
TEST_F(ComHostTest, AnchorsLeadIntoTheDataWithEveryForm) {
  const TestFile f = Sample("speech-pcm16.zel", codec::CodecKind::Pcm16);
  const uint32_t frame = 4000;  // half a second at 8000 frames a second
  for (Delivery choice : {Delivery::WholeFile, Delivery::Plain, Delivery::Decoded})
    for (bool byTime : {false, true}) {
      SCOPED_TRACE(std::string(choice == Delivery::WholeFile ? "whole file"
                               : choice == Delivery::Plain   ? "plain"
                                                             : "decoded") +
                   (byTime ? ", by time" : ", by frame"));
      auto reader = Reader(f);
      auto receptor = Streamed(choice, 4096);
      if (byTime) {
        receptor->StartAtTime(0.5);
      } else {
        receptor->StartAtFrame(frame);
      }
      ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
      const Bytes all = choice == Delivery::WholeFile ? f.bytes : Expected(f, choice);
      const size_t from = (choice == Delivery::WholeFile ? f.dataPosition : 0) + 2 * frame;
      EXPECT_TRUE(codec::test::SameBytes(receptor->Bytes(), Bytes(all.begin() + from, all.end())));
    }
}

// Only the lone last byte of an odd 16-bit chunk is left: no sample, so the
// end, decoded as plain, whatever the read's count.
TEST_F(ComHostTest, TheLoneLastByteOfSixteenBitDataIsTheEndDecodedAsPlain) {
  const TestFile f = Built("16-bit, odd data", codec::CodecKind::Pcm16, codec::kFormatTagPcm, 1,
                           16, 4001);
  for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
    for (uint32_t count : {1u, 2u, 5u}) {
      SCOPED_TRACE(std::string(choice == Delivery::Plain ? "plain" : "decoded") + ", a read of " +
                   std::to_string(count));
      auto reader = Reader(f);
      auto receptor = Streamed(choice, 4096);
      receptor->KeepStream();
      receptor->AnswerWith(Ok);  // taken, not read
      ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
      SoundStream* stream = receptor->Kept();
      ASSERT_NE(stream, nullptr);
      // The last whole sample, then the lone byte.
      ASSERT_EQ(stream->Seek(3998), Ok);
      uint8_t buffer[8] = {};
      uint32_t got = 0;
      EXPECT_EQ(stream->Read(buffer, 2, &got), Ok);
      EXPECT_EQ(got, 2u);
      got = 99;
      EXPECT_EQ(stream->Read(buffer, count, &got), ErrEndOfData);
      EXPECT_EQ(got, 0u);
    }
}

// Samples of 4 bits fill an odd chunk's last byte: it comes as stored, after
// the exchanged pairs, in any buffer size.
TEST_F(ComHostTest, AnOddFourBitChunkDeliveredPlainEndsWithItsLastByte) {
  const TestFile f = Built("ima, odd data", codec::CodecKind::ZelSpeech,
                           codec::kFormatTagZelSpeech, 1, 4, 13783);
  const Bytes expected = PlainForm(f, 4);
  ASSERT_EQ(expected.size(), 13783u);
  ASSERT_EQ(expected.back(), f.bytes.back());
  for (uint32_t size : {1u, 2u, 3u, 1000u, 13783u, 65536u}) {
    SCOPED_TRACE(size);
    auto reader = Reader(f);
    auto blocks = Block(Delivery::Plain, size);
    const Result r = PushAll(reader.Get(), blocks.Get());
    if (size == 1) {
      EXPECT_EQ(r, ErrNotSupported) << "one byte holds no exchanged pair";
      continue;
    }
    EXPECT_EQ(r, Ok);
    EXPECT_TRUE(codec::test::SameBytes(blocks->Bytes(), expected));
    auto streamed = Streamed(Delivery::Plain, size);
    EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_TRUE(codec::test::SameBytes(streamed->Bytes(), expected));
  }
}

// A host read that reports more than it was asked is held to the request:
// whatever the sound then is, no count passes what was asked or lent, no
// buffer is overrun, and Push answers the end or a failure, never a status.
TEST_F(ComHostTest, AReadReportingMoreThanAskedIsHeldToTheRequest) {
  const TestFile f = Sample("speech-ima.zel", codec::CodecKind::ZelSpeech);
  for (const char* operation : {"HostStream.Read", "HandleStream.Read"})
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded}) {
      if (choice == Delivery::Plain && std::string(operation) == "HandleStream.Read") continue;
      for (uint32_t nth = 1; nth <= 30; nth += 7) {
        SCOPED_TRACE(std::string(operation) + " " + std::to_string(nth) +
                     (choice == Delivery::Plain ? ", plain" : ", decoded"));
        auto reader = Reader(f);
        auto receptor = Block(choice, 4096);
        host.faults.Clear();
        host.faults.OverstateNth(operation, host.faults.Calls(operation) + nth, 0xFFFFFF00u);
        const Result r = PushAll(reader.Get(), receptor.Get());
        host.faults.Clear();
        EXPECT_TRUE(r == Ok || (r & 0x80000000u) != 0) << "a status from Push: " << r;
        for (uint32_t block : receptor->Blocks()) EXPECT_LE(block, 4096u);
        EXPECT_LE(receptor->Bytes().size(), Expected(f, choice).size());
      }
    }
}

}  // namespace
}  // namespace zel
