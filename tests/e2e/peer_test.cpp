// Files that sox writes, decoded by sox and by us: zelhost decode, the
// command-line host, and the built module loaded in this program give the
// very samples sox's own decode gives, byte for byte, whichever way the sound
// travels. Runs where sox is on the PATH (never under Windows).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/wav_file.h"
#include "tests/codec/test_support.h"
#include "tests/e2e/loaded_module.h"
#include "tests/e2e/sound_files.h"
#include "tests/support/peer_tools.h"
#include "tests/support/riff_builder.h"

namespace zel::e2e {
namespace {

using testing::Quoted;

// One WAV file as sox writes it from a synthesised sound.
struct SoxWav {
  const char* name;
  const char* encoding;  // sox's output options
  uint16_t channels;
  bool pcm;
};

const SoxWav kSoxWavs[] = {
    {"pcm16 mono", "-e signed -b 16", 1, true},   {"pcm16 stereo", "-e signed -b 16", 2, true},
    {"pcm8 mono", "-e unsigned -b 8", 1, true},   {"pcm8 stereo", "-e unsigned -b 8", 2, true},
    {"alaw mono", "-e a-law", 1, false},          {"alaw stereo", "-e a-law", 2, false},
    {"ulaw mono", "-e u-law", 1, false},          {"ulaw stereo", "-e u-law", 2, false},
};

// A sound for sox's headerless IMA ADPCM, which a ZEL file carries as its data.
struct SoxIma {
  const char* name;
  const char* synth;
};

const SoxIma kSoxImas[] = {
    {"ima sweep", "synth 0.7 sine 150-3600 tremolo 7 90"},
    {"ima loud square", "synth 0.4 square 220 vol 0.99"},
};

// A rising sweep in the first channel, a falling one in the second, swelling
// and fading: quiet and loud samples, slow and fast slopes.
constexpr const char* kSynth = "synth 0.6 sine 150-3600 sine 900-200 tremolo 7 90";

constexpr uint32_t kImaRate = 8000;

// The ways through zelhost decode: a block receptor and a stream receptor,
// with the tool's own sizes and with sizes of ours.
struct Way {
  const char* name;
  const char* options;
};

const Way kWays[] = {
    {"blocks", "--via block"},
    {"blocks of 333 bytes", "--via block --buffer 333"},
    {"a stream", "--via stream"},
    {"reads of 4096 bytes", "--via stream --buffer 4096"},
};

class PeerTest : public LoadedModuleTest {
 protected:
  void SetUp() override {
    if (!testing::OnPath("sox")) GTEST_SKIP() << "sox is not installed";
    LoadedModuleTest::SetUp();
  }

  std::filesystem::path Next(const std::string& what) {
    return folder / (std::to_string(++files_) + "-" + what);
  }

  void Sox(const std::string& arguments) {
    ASSERT_TRUE(testing::RunTool("sox " + arguments)) << "sox " << arguments;
  }

  std::filesystem::path WavOf(const SoxWav& wav) {
    const auto file = Next("sox.wav");
    Sox("-n -r 8000 -c " + std::to_string(wav.channels) + " " + wav.encoding + " " + Quoted(file) +
        " " + kSynth);
    return file;
  }

  // sox's IMA ADPCM of the sound, in a ZEL file.
  std::filesystem::path ZelOf(const SoxIma& ima, std::filesystem::path* raw) {
    const auto source = Next("source.wav");
    *raw = Next("sox.ima");
    Sox("-n -r " + std::to_string(kImaRate) + " -c 1 -e signed -b 16 " + Quoted(source) + " " +
        ima.synth);
    Sox(Quoted(source) + " -t ima " + Quoted(*raw));
    testing::RiffBuilder::Format format;
    format.tag = codec::kFormatTagZelSpeech;
    format.channels = 1;
    format.bits = 4;
    format.rate = kImaRate;
    format.avgBytesPerSec = kImaRate / 2;
    format.blockAlign = 1;
    const auto file = Next("sox-ima.zel");
    codec::test::WriteBytes(file, testing::CanonicalFile(format, codec::test::ReadBytes(*raw)));
    return file;
  }

  // What sox decodes from the file (with sox's input options before it) as
  // raw samples of the given output options.
  Bytes SoxRaw(const std::string& inputOptions, const std::filesystem::path& file,
               const std::string& outputOptions) {
    const auto raw = Next("sox.raw");
    Sox("-D " + inputOptions + " " + Quoted(file) + " -t raw " + outputOptions + " " + Quoted(raw));
    return codec::test::ReadBytes(raw);
  }

  // The WAV zelhost decode writes; a format with tag 0 after a failure.
  codec::WaveFile Zelhost(const std::filesystem::path& file, const std::string& options) {
    const auto out = ZelhostFile(file, options);
    if (out.empty()) return {};
    std::string error;
    codec::WaveFile wave = ReadWave(out, &error);
    if (!error.empty()) ADD_FAILURE() << error;
    return wave;
  }

  // Where zelhost decode wrote its WAV; empty after a failure.
  std::filesystem::path ZelhostFile(const std::filesystem::path& file, const std::string& options) {
    const auto out = Next("zelhost.wav");
    const auto errors = Next("zelhost.err");
    const std::string command = Quoted(ProgramFolder() / ZEL_HOST_FILE_NAME) + " decode " +
                                Quoted(file) + " -o " + Quoted(out) + " " + options + " 2>" +
                                Quoted(errors);
    if (std::system(command.c_str()) != 0) {
      std::string said;
      if (std::filesystem::exists(errors)) {
        const Bytes text = codec::test::ReadBytes(errors);
        said.assign(text.begin(), text.end());
      }
      ADD_FAILURE() << command << "\nfailed: " << said;
      return {};
    }
    return out;
  }

  // zelhost decode in every way gives a 16-bit (or, plain, the file's own
  // sample size) PCM WAV of the file's layout whose data is expected.
  void ExpectZelhost(const std::filesystem::path& file, const std::string& extra, uint16_t channels,
                     uint32_t rate, uint16_t bits, const Bytes& expected) {
    for (const Way& way : kWays) {
      SCOPED_TRACE(std::string("through ") + way.name + (extra.empty() ? "" : ", " + extra));
      const codec::WaveFile wave = Zelhost(file, way.options + (" " + extra));
      if (wave.format.formatTag == 0) continue;
      EXPECT_EQ(codec::CodingTag(wave.format), codec::kFormatTagPcm);
      EXPECT_EQ(wave.format.channels, channels);
      EXPECT_EQ(wave.format.sampleRate, rate);
      EXPECT_EQ(wave.format.bitsPerSample, bits);
      EXPECT_TRUE(SameBytes(wave.data, expected));
    }
  }

  // The module loaded here, decoding through both receptor kinds, gives the
  // little-endian samples expected in the host's byte order.
  void ExpectModule(const std::filesystem::path& file, const Bytes& expected) {
    const Bytes hostOrder = Swapped(expected);
    EXPECT_TRUE(SameBytes(ThroughBlocks(file, host::Delivery::Decoded, 333).bytes, hostOrder))
        << "through blocks";
    EXPECT_TRUE(SameBytes(ThroughStream(file, host::Delivery::Decoded, 4096).bytes, hostOrder))
        << "through a stream";
  }

  ScratchFolder folder;

 private:
  int files_ = 0;
};

const std::string kSigned16 = "-e signed -b 16 -L";

TEST_F(PeerTest, ZelhostDecodesSoxWavsAsSoxDoes) {
  for (const SoxWav& wav : kSoxWavs) {
    SCOPED_TRACE(wav.name);
    const auto file = WavOf(wav);
    const Bytes sox = SoxRaw("", file, kSigned16);
    ASSERT_FALSE(sox.empty());
    ExpectZelhost(file, "", wav.channels, 8000, 16, sox);
  }
}

TEST_F(PeerTest, ZelhostDecodesSoxImaAdpcmAsSoxDoes) {
  for (const SoxIma& ima : kSoxImas) {
    SCOPED_TRACE(ima.name);
    std::filesystem::path raw;
    const auto file = ZelOf(ima, &raw);
    const Bytes sox = SoxRaw("-t ima -r " + std::to_string(kImaRate) + " -c 1", raw, kSigned16);
    ASSERT_FALSE(sox.empty());
    ExpectZelhost(file, "", 1, kImaRate, 16, sox);
  }
}

TEST_F(PeerTest, ZelhostPlainPcmKeepsTheSamplesSoxReads) {
  for (const SoxWav& wav : kSoxWavs) {
    if (!wav.pcm) continue;
    SCOPED_TRACE(wav.name);
    const auto file = WavOf(wav);
    const bool eightBit = std::string(wav.encoding).find("-b 8") != std::string::npos;
    const Bytes sox = SoxRaw("", file, eightBit ? "-e unsigned -b 8" : kSigned16);
    ASSERT_FALSE(sox.empty());
    ExpectZelhost(file, "--plain", wav.channels, 8000, eightBit ? 8 : 16, sox);
  }
}

// --plain keeps G.711's own bytes under its own format tag, in a WAV that
// sox decodes to the very samples zelhost's decoded output holds.
TEST_F(PeerTest, SoxDecodesPlainG711AsZelhostDecodes) {
  std::vector<std::pair<std::string, std::filesystem::path>> files = {
      {"bundled A-law", std::filesystem::path(ZEL_SAMPLES_DIR) / "speech-alaw.zel"},
      {"bundled mu-law", std::filesystem::path(ZEL_SAMPLES_DIR) / "speech-ulaw.zel"}};
  for (const SoxWav& wav : kSoxWavs)
    if (!wav.pcm) files.emplace_back(wav.name, WavOf(wav));
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    for (const Way& way : kWays) {
      SCOPED_TRACE(way.name);
      const auto plain = ZelhostFile(file, std::string(way.options) + " --plain");
      const codec::WaveFile decoded = Zelhost(file, way.options);
      ASSERT_FALSE(plain.empty());
      ASSERT_NE(decoded.format.formatTag, 0);
      std::string error;
      const codec::WaveFile own = ReadWave(plain, &error);
      ASSERT_TRUE(error.empty()) << error;
      const bool alaw = name.find("A-law") != std::string::npos || name.find("alaw") != std::string::npos;
      EXPECT_EQ(own.format.formatTag, alaw ? 6 : 7);
      EXPECT_EQ(own.format.bitsPerSample, 8);
      EXPECT_TRUE(SameBytes(SoxRaw("", plain, kSigned16), decoded.data));
    }
  }
}

TEST_F(PeerTest, TheLoadedModuleDecodesAsSoxDoes) {
  for (const SoxWav& wav : kSoxWavs) {
    SCOPED_TRACE(wav.name);
    const auto file = WavOf(wav);
    ExpectModule(file, SoxRaw("", file, kSigned16));
  }
  for (const SoxIma& ima : kSoxImas) {
    SCOPED_TRACE(ima.name);
    std::filesystem::path raw;
    const auto file = ZelOf(ima, &raw);
    ExpectModule(file, SoxRaw("-t ima -r " + std::to_string(kImaRate) + " -c 1", raw, kSigned16));
  }
}

}  // namespace
}  // namespace zel::e2e
