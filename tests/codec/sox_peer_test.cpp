// Decoded output compared byte for byte with what sox makes of the same
// streams. Runs when sox is on the PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codec/decoder.h"
#include "platform/codec/encoder.h"
#include "platform/codec/zel_file.h"
#include "tests/codec/test_support.h"
#include "tests/support/peer_tools.h"

namespace zel::codec {
namespace {

using test::ReadBytes;
using test::TempDir;

using testing::OnPath;
using testing::Quoted;

// ASSERT_TRUE needs a function that returns void. On failure it ends this helper only, and the
// calling code goes on.
void RunTool(const std::string& command) { ASSERT_TRUE(testing::RunTool(command)) << command; }

// Two bytes for each sample, in the order that SoxToRaw asks of sox, so that the two results can
// be compared directly.
std::vector<uint8_t> DecodeLittleEndian(CodecKind kind, std::span<const uint8_t> bytes) {
  Decoder decoder(kind);
  std::vector<uint8_t> out(2 * decoder.MaxSamples(bytes.size()));
  out.resize(decoder.DecodeBytes(bytes.data(), bytes.size(), out.data(), ByteOrder::LittleEndian));
  return out;
}

// A 16-bit source sound, made at test time.
struct Source {
  // For a source with peak 0 the rate and channel count here go unused; the file made from the
  // speech sets them. A peak of 40000 is beyond 16 bits, so that sound is clipped at its loudest.
  const char* name;
  uint32_t rate;
  uint16_t channels;
  double peak;  // 0: spoken by espeak-ng
};

// GoogleTest finds this function by its name and uses it to print the parameter.
void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

const Source kMonoSources[] = {
    {"quiet mono", 8000, 1, 2000},
    {"loud mono", 8000, 1, 40000},
    {"speech", 22050, 1, 0},
};
const Source kStereoSources[] = {{"stereo", 11025, 2, 20000}};

class SoxPeer : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!OnPath("sox")) GTEST_SKIP() << "sox is not installed";
    const Source& source = GetParam();
    if (source.peak == 0) {
      if (!OnPath("espeak-ng")) GTEST_SKIP() << "espeak-ng is not installed";
      RunTool("espeak-ng -w " + Quoted(dir_ / "spoken.wav") + " 'Seven quick foxes jump over the lazy dog.'");
      RunTool("sox " + Quoted(dir_ / "spoken.wav") + " -b 16 " + Quoted(input_));
    } else {
      // As many frames as the rate, so one second of sound.
      const PcmSound sound{source.rate, source.channels, test::Chirp(source.rate, source.channels, source.peak)};
      const WaveFile file = EncodeZel(sound, *FindByName("pcm16", source.channels));
      WriteWaveFile(input_, file.format, file.data);
    }
    // Read back from the file for both kinds of source, so our encoders get the samples, rate and
    // channel count that sox finds there.
    sound_ = PcmSoundOf(ReadWaveFile(input_));
  }

  // sox applies options to the file named after them, so inputOptions must come before the path.
  // The raw file is overwritten by each call, but its bytes have been read by then.
  std::vector<uint8_t> SoxToRaw(const std::string& inputOptions, const std::filesystem::path& path) {
    const auto raw = dir_ / "sox.raw";
    RunTool("sox " + inputOptions + " " + Quoted(path) + " -t raw -e signed -b 16 -L " + Quoted(raw));
    return ReadBytes(raw);
  }

  // Raw IMA has no header, so sox has to be told the rate and the channel count.
  std::string RawImaOptions() const { return "-t ima -r " + std::to_string(sound_.sampleRate) + " -c 1"; }

  TempDir dir_;
  // Built from dir_, which must therefore stay declared above it.
  std::filesystem::path input_ = dir_ / "in.wav";
  PcmSound sound_;
};

// The speech codec is mono only.
class SoxImaPeer : public SoxPeer {};

TEST_P(SoxImaPeer, DecodesWhatSoxEncodesAsRawIma) {
  const auto ima = dir_ / "sox.ima";
  // At 8000 sox resamples the 22050 Hz speech before encoding it. Both decoders then read the same
  // stream, so the comparison stays exact.
  for (uint32_t rate : {sound_.sampleRate, 8000u}) {
    RunTool("sox " + Quoted(input_) + " -t ima -r " + std::to_string(rate) + " " + Quoted(ima));
    const std::vector<uint8_t> stream = ReadBytes(ima);
    EXPECT_EQ(DecodeLittleEndian(CodecKind::ZelSpeech, stream), SoxToRaw("-t ima -r " + std::to_string(rate) + " -c 1", ima))
        << rate;
  }
}

TEST_P(SoxImaPeer, EncodesRawImaAsSoxDoes) {
  const std::vector<uint8_t> ours = EncodeAll(CodecKind::ZelSpeech, sound_.samples);
  const auto oursPath = dir_ / "ours.ima";
  test::WriteBytes(oursPath, ours);
  EXPECT_EQ(SoxToRaw(RawImaOptions(), oursPath), DecodeLittleEndian(CodecKind::ZelSpeech, ours));
  // Without dither sox's encoder meets the same samples, and chooses the same codes.
  const auto soxPath = dir_ / "sox.ima";
  RunTool("sox -D " + Quoted(input_) + " -t ima " + Quoted(soxPath));
  EXPECT_EQ(ReadBytes(soxPath), ours);
}

struct Companding {
  const char* soxEncoding;
  const char* codecName;
};

TEST_P(SoxPeer, CompandedWavsDecodeAndEncodeAsSoxDoes) {
  for (const Companding c : {Companding{"a-law", "alaw"}, Companding{"u-law", "ulaw"}}) {
    const CatalogueEntry& entry = *FindByName(c.codecName, sound_.channels);
    const auto wav = dir_ / "sox-companded.wav";
    RunTool("sox " + Quoted(input_) + " -e " + c.soxEncoding + " " + Quoted(wav));
    const WaveFile soxFile = ReadWaveFile(wav);
    ASSERT_EQ(soxFile.format.formatTag, entry.formatTag);
    // Must come before the next sox run, which overwrites the file that SoxToRaw reads.
    EXPECT_EQ(DecodeLittleEndian(entry.kind, soxFile.data), SoxToRaw("", wav)) << c.codecName;
    // Encoded again without dither, which would change the samples before sox picks its codes. The
    // decoding check above needs no such care, since both sides read one file.
    RunTool("sox -D " + Quoted(input_) + " -e " + c.soxEncoding + " " + Quoted(wav));
    EXPECT_EQ(ReadWaveFile(wav).data, EncodeAll(entry.kind, sound_.samples)) << c.codecName;
  }
}

TEST_P(SoxPeer, EightBitWavsDecodeAsSoxDoes) {
  const auto wav = dir_ / "sox-8bit.wav";
  RunTool("sox " + Quoted(input_) + " -b 8 " + Quoted(wav));
  const WaveFile soxFile = ReadWaveFile(wav);
  ASSERT_EQ(soxFile.format.bitsPerSample, 8);
  EXPECT_EQ(DecodeLittleEndian(CodecKind::Pcm8, soxFile.data), SoxToRaw("", wav));
}

// GoogleTest allows only letters, digits and underscores in these names, so "quiet mono" becomes
// "quiet_mono".
std::string NameOf(const ::testing::TestParamInfo<Source>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Mono, SoxPeer, ::testing::ValuesIn(kMonoSources), NameOf);
INSTANTIATE_TEST_SUITE_P(Stereo, SoxPeer, ::testing::ValuesIn(kStereoSources), NameOf);
// The tests of SoxPeer are not inherited with the fixture, so the mono sources are listed once for
// each suite.
INSTANTIATE_TEST_SUITE_P(Mono, SoxImaPeer, ::testing::ValuesIn(kMonoSources), NameOf);

}  // namespace
}  // namespace zel::codec
