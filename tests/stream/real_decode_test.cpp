// Whole files through the reader and the sound stream with the real codec
// library and its decoder class: what comes out, in any read size, is what
// the library's own decoder makes of the whole data chunk.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/dictionary.h"
#include "platform/host/stream_receptor.h"
#include "real_files.h"
#include "tests/codec/test_support.h"

namespace zel {
namespace {

using testing::Built;
using testing::Bytes;
using testing::Files;
using testing::LibraryDecode;
using testing::RealDecodeTest;
using testing::Sample;
using testing::TestFile;

TEST_F(RealDecodeTest, EveryCodecDecodesCompletelyInAnyReadSize) {
  for (const TestFile& f : Files()) {
    ASSERT_GT(f.dataSize, 0u) << f.name;
    const Bytes expected = LibraryDecode(f);
    for (uint32_t readSize : {1024u, 1000u, 4096u, 65536u, 65537u, 1u << 20}) {
      SCOPED_TRACE(f.name + ", reads of " + std::to_string(readSize));
      auto source = host.MemoryFile(f.bytes);
      auto reader = host::Ref<SoundReader>::Adopt(Create<SoundReader>(IID_SoundReader));
      auto receptor = host::Ref<host::StreamReceptor>::Adopt(
          new host::StreamReceptor(host, host::Delivery::Decoded, readSize));
      ASSERT_EQ(reader->SetSource(source.Get()), Ok);
      ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
      EXPECT_EQ(receptor->LastResult(), ErrEndOfData);
      ASSERT_EQ(receptor->Bytes().size(), expected.size());
      EXPECT_TRUE(receptor->Bytes() == expected) << "same length, other samples";
    }
  }
}

// 16-bit PCM decodes a sample from two bytes: a block of one byte gives
// nothing yet, and the read goes on instead of ending the sound there.
TEST_F(RealDecodeTest, SixteenBitPcmDecodesWholeInTheSmallestReads) {
  const TestFile f = Sample("speech-pcm16.zel", codec::CodecKind::Pcm16);
  const Bytes expected = LibraryDecode(f);
  for (uint32_t readSize : {2u, 3u}) {
    SCOPED_TRACE(readSize);
    auto source = host.MemoryFile(f.bytes);
    auto reader = host::Ref<SoundReader>::Adopt(Create<SoundReader>(IID_SoundReader));
    auto receptor = host::Ref<host::StreamReceptor>::Adopt(
        new host::StreamReceptor(host, host::Delivery::Decoded, readSize));
    ASSERT_EQ(reader->SetSource(source.Get()), Ok);
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_TRUE(receptor->Bytes() == expected)
        << receptor->Bytes().size() << " of " << expected.size() << " bytes";

    // Block by block in buffers of the same size: no block ends the delivery
    // early with success.
    auto blocks = host::Ref<host::BlockReceptor>::Adopt(
        new host::BlockReceptor(host, host::Delivery::Decoded, readSize));
    Result r;
    size_t pushes = 0;
    while ((r = reader->Push(blocks.Get(), IID_SoundReceptor)) == ErrMoreData && ++pushes < 100000) {
    }
    EXPECT_EQ(r, Ok);
    EXPECT_TRUE(blocks->Bytes() == expected)
        << blocks->Bytes().size() << " of " << expected.size() << " bytes";
  }
}

// Read to its end, the stream goes back to an anchor and reads again: at the
// start of the sound the decoder begins again, so the second reading equals
// the first; elsewhere it is the rest of the same sound.
TEST_F(RealDecodeTest, AnAnchorAfterReadingReadsTheSameSoundAgain) {
  struct Case {
    const char* name;
    TestFile file;
    std::optional<double> seconds;
    std::optional<int32_t> frame;
    bool ownAnchor;  // the anchor GetAnchor gives after the first reading
    uint32_t skippedFrames;  // of the second reading
  };
  const TestFile ima = Sample("speech-ima.zel", codec::CodecKind::ZelSpeech);
  const TestFile ulaw = Sample("speech-ulaw.zel", codec::CodecKind::MuLaw);
  const TestFile pcm16 = Sample("speech-pcm16.zel", codec::CodecKind::Pcm16);
  // Read to its end, the decoder holds the lone last byte: an anchor anywhere
  // must not pair it with the first byte read after it.
  const TestFile pcm16Odd = Built("16-bit PCM, odd data chunk", codec::CodecKind::Pcm16,
                                  codec::kFormatTagPcm, 1, 16, 40001);
  // The time at the end, in whole seconds of the file's position.
  const uint32_t ulawEndSeconds = static_cast<uint32_t>((ulaw.dataPosition + ulaw.dataSize) / 8000);
  const Case cases[] = {
      {"speech codec, frame 0", ima, std::nullopt, 0, false, 0},
      {"speech codec, time 0", ima, 0.0, std::nullopt, false, 0},
      // No bytes per frame: every anchor lands at the start.
      {"speech codec, a later time", ima, 1.5, std::nullopt, false, 0},
      {"speech codec, its own anchor", ima, std::nullopt, std::nullopt, true, 0},
      {"mu-law, frame 0", ulaw, std::nullopt, 0, false, 0},
      {"mu-law, time 0", ulaw, 0.0, std::nullopt, false, 0},
      {"mu-law, its own anchor", ulaw, std::nullopt, std::nullopt, true, 8000 * ulawEndSeconds},
      {"16-bit PCM, frame 0", pcm16, std::nullopt, 0, false, 0},
      {"16-bit PCM, time 0", pcm16, 0.0, std::nullopt, false, 0},
      {"16-bit PCM, odd data chunk, frame 500", pcm16Odd, std::nullopt, 500, false, 500},
      {"16-bit PCM, odd data chunk, frame 0", pcm16Odd, std::nullopt, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes expected = LibraryDecode(c.file);
    auto source = host.MemoryFile(c.file.bytes);
    auto reader = host::Ref<SoundReader>::Adopt(Create<SoundReader>(IID_SoundReader));
    auto receptor = host::Ref<host::StreamReceptor>::Adopt(
        new host::StreamReceptor(host, host::Delivery::Decoded, 4096));
    receptor->KeepStream();
    ASSERT_EQ(reader->SetSource(source.Get()), Ok);
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
    ASSERT_TRUE(receptor->Bytes() == expected);
    SoundStream* stream = receptor->Kept();
    ASSERT_NE(stream, nullptr);

    host::Ref<Dictionary> anchor;
    if (c.ownAnchor) {
      ASSERT_EQ(stream->GetAnchor(anchor.Put()), Ok);
    } else {
      anchor = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
      if (c.seconds) anchor->Put(kTypeFloat64, &*c.seconds, 8, "Anchor_TimeStart");
      if (c.frame) anchor->Put(kTypeInt32, &*c.frame, 4, "Anchor_FrameStart");
    }
    ASSERT_EQ(stream->GoToAnchor(anchor.Get()), Ok);
    uint32_t position = 1;
    EXPECT_EQ(stream->Tell(&position), Ok);
    const uint32_t bytesPerFrame = c.file.kind == codec::CodecKind::ZelSpeech ? 0u
                                   : c.file.kind == codec::CodecKind::Pcm16   ? 2u
                                                                              : 1u;
    EXPECT_EQ(position, c.skippedFrames * bytesPerFrame);

    receptor->Clear();
    EXPECT_EQ(receptor->ReadAll(stream), Ok);
    const Bytes rest(expected.begin() + 2 * c.skippedFrames, expected.end());
    EXPECT_TRUE(codec::test::SameBytes(receptor->Bytes(), rest));
  }
}

// Host streams that read in small pieces, a decode buffer that cannot grow,
// a buffer read that gives nothing: the sound is the library's decode, or the
// read fails; never success with sound missing.
TEST_F(RealDecodeTest, HostStreamsThatReadShortOrCannotGrowLoseNoSound) {
  // Long enough that a 1 MiB read decodes far more than one decode buffer.
  const TestFile ima = Built("ima, 400002 frames", codec::CodecKind::ZelSpeech,
                             codec::kFormatTagZelSpeech, 1, 4, 200001);
  struct Case {
    const char* name;
    void (*plan)(host::FaultPlan&);
    uint32_t readSize;
  } cases[] = {
      {"buffer reads of 3 bytes", [](host::FaultPlan& f) { f.CapReads("HandleStream.Read", 3); }, 4096},
      {"file reads of 333 bytes", [](host::FaultPlan& f) { f.CapReads("HostStream.Read", 333); }, 4096},
      {"a decode buffer of fixed size", [](host::FaultPlan& f) { f.FixHandleCapacity(); }, 1u << 20},
      {"all of them", [](host::FaultPlan& f) {
         f.CapReads("HandleStream.Read", 3);
         f.CapReads("HostStream.Read", 333);
         f.FixHandleCapacity();
       }, 1u << 20},
  };
  std::vector<TestFile> files = Files();
  files.push_back(ima);
  for (const TestFile& f : files) {
    const Bytes expected = LibraryDecode(f);
    for (const Case& c : cases) {
      SCOPED_TRACE(f.name + ", " + c.name);
      c.plan(host.faults);
      auto source = host.MemoryFile(f.bytes);
      auto reader = host::Ref<SoundReader>::Adopt(Create<SoundReader>(IID_SoundReader));
      auto receptor = host::Ref<host::StreamReceptor>::Adopt(
          new host::StreamReceptor(host, host::Delivery::Decoded, c.readSize));
      ASSERT_EQ(reader->SetSource(source.Get()), Ok);
      ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
      EXPECT_EQ(receptor->LastResult(), ErrEndOfData);
      EXPECT_TRUE(codec::test::SameBytes(receptor->Bytes(), expected));
      host.faults.Clear();
    }
  }
}

}  // namespace
}  // namespace zel
