// Whole files through the reader and the sound stream with the real codec
// library and its decoder class: what comes out, in any read size, is what
// the library's own decoder makes of the whole data chunk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/decoder.h"
#include "platform/codec/decoder_factory.h"
#include "platform/host/decoder_class.h"
#include "platform/host/stream_receptor.h"
#include "tests/codec/test_support.h"
#include "tests/import/import_fixture.h"
#include "tests/support/riff_builder.h"

namespace zel {
namespace {

using Bytes = std::vector<uint8_t>;

struct TestFile {
  std::string name;
  Bytes bytes;
  codec::CodecKind kind;
  size_t dataPosition;
  size_t dataSize;
};

Bytes Noise(size_t n) {
  Bytes bytes(n);
  uint32_t x = 12345;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

TestFile Built(const std::string& name, codec::CodecKind kind, uint16_t tag, uint16_t channels,
               uint16_t bits, size_t size) {
  testing::RiffBuilder::Format format;
  format.tag = tag;
  format.channels = channels;
  format.bits = bits;
  return {name, testing::CanonicalFile(format, Noise(size)), kind, 46, size};
}

uint32_t Le32At(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TestFile Sample(const std::string& name, codec::CodecKind kind) {
  const Bytes bytes = codec::test::ReadBytes(std::filesystem::path(ZEL_SAMPLES_DIR) / name);
  // The data chunk, found by walking the chunks after the form type.
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + Le32At(bytes, at + 4))
    if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data")
      return {name, bytes, kind, at + 8, Le32At(bytes, at + 4)};
  return {name, bytes, kind, 0, 0};
}

std::vector<TestFile> Files() {
  using codec::CodecKind;
  return {
      Sample("speech-ima.zel", CodecKind::ZelSpeech),
      Sample("speech-ulaw.zel", CodecKind::MuLaw),
      Sample("speech-alaw.zel", CodecKind::ALaw),
      Sample("speech-pcm16.zel", CodecKind::Pcm16),
      Built("pcm8 stereo", CodecKind::Pcm8, codec::kFormatTagPcm, 2, 8, 30001),
      Built("pcm16 stereo", CodecKind::Pcm16, codec::kFormatTagPcm, 2, 16, 40000),
      Built("alaw stereo", CodecKind::ALaw, codec::kFormatTagALaw, 2, 8, 20000),
      Built("ima odd", CodecKind::ZelSpeech, codec::kFormatTagZelSpeech, 1, 4, 12345),
  };
}

Bytes LibraryDecode(const TestFile& f) {
  codec::Decoder decoder(f.kind);
  Bytes out(2 * decoder.MaxSamples(f.dataSize));
  out.resize(decoder.DecodeBytes(f.bytes.data() + f.dataPosition, f.dataSize, out.data(),
                                 codec::ByteOrder::BigEndian));
  return out;
}

class RealDecodeTest : public testing::HeaderStepTest {
 protected:
  void SetUp() override {
    HeaderStepTest::SetUp();
    host::RegisterDecoderClass(host, ZelDecoder, &::CreateDecoder);
    auto* registration = Create<ClassRegistration>(IID_ClassRegistration);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->Register(host.Registry(), 0), Ok);
    registration->Release();
  }
};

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
  }
}

}  // namespace
}  // namespace zel
