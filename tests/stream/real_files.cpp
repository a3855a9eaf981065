/*
 * Supplies test sounds and the reference output to compare against. A sound comes from disk, with
 * its data chunk located by a walk, or is built around repeatable noise; either way it carries the
 * position and size of its data. The decode and plain-form helpers work on just that range, so
 * both kinds of file are used alike.
 */
#include "real_files.h"

#include <filesystem>

#include "platform/codec/decoder.h"
#include "platform/codec/decoder_factory.h"
#include "platform/codec/host_form.h"
#include "platform/host/decoder_class.h"
#include "tests/codec/test_support.h"
#include "tests/support/riff_builder.h"

namespace zel::testing {



Bytes Noise(size_t n) {
  Bytes bytes(n);
  uint32_t x = 12345;
  // The fixed seed makes every call repeat the same bytes. Bits 16 to 23 are taken because the
  // lowest bits of such a generator cycle quickly; bit 0 merely alternates.
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

TestFile Built(const std::string& name, codec::CodecKind kind, uint16_t tag, uint16_t channels,
               uint16_t bits, size_t size) {
  RiffBuilder::Format format;
  format.tag = tag;
  format.channels = channels;
  format.bits = bits;
  // 46 must match the header length CanonicalFile writes, as nothing is searched for here.
  return {name, CanonicalFile(format, Noise(size)), kind, 46, size};
}

namespace {

uint32_t Le32At(const Bytes& b, size_t at) {
  // The top byte is widened first: 0x80 or more shifted by 24 would not fit an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TestFile Sample(const std::string& name, codec::CodecKind kind) {
  const Bytes bytes = codec::test::ReadBytes(std::filesystem::path(ZEL_SAMPLES_DIR) / name);
  // The data chunk, found by walking the chunks after the form type.
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + Le32At(bytes, at + 4))
    if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data")
      return {name, bytes, kind, at + 8, Le32At(bytes, at + 4)};
  // Without a data chunk the size is 0, which callers can test for.
  return {name, bytes, kind, 0, 0};
}

std::vector<TestFile> Files() {
  using codec::CodecKind;
  // Odd sizes are deliberate edge cases: 30001 bytes of 8-bit stereo are 15000 frames and one lone
  // byte.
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
  // Sized for the most samples possible at two bytes each, then cut to the count DecodeBytes
  // returns.
  Bytes out(2 * decoder.MaxSamples(f.dataSize));
  out.resize(decoder.DecodeBytes(f.bytes.data() + f.dataPosition, f.dataSize, out.data(),
                                 codec::ByteOrder::BigEndian));
  return out;
}

Bytes PlainForm(const TestFile& f, uint16_t bits) {
  return codec::PlainHostForm(
      bits, std::span<const uint8_t>(f.bytes.data() + f.dataPosition, f.dataSize));
}

void RealDecodeTest::SetUp() {
  HeaderStepTest::SetUp();
  host::RegisterDecoderClass(host, ZelDecoder, &::CreateDecoder);
  auto* registration = Create<ClassRegistration>(IID_ClassRegistration);
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(registration->Register(host.Registry(), 0), Ok);
  // Create hands back a raw pointer, so the reference is dropped by hand.
  registration->Release();
}

}  // namespace zel::testing
