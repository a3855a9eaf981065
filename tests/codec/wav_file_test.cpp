/*
 * Checks WAV files from both sides: SerializeWave and ParseWave on bytes in memory, then
 * EncodeZelFile on files in a temporary folder. The first group fixes the header layout, the
 * handling of extra chunks and what counts as broken. The second writes a 16-bit input file,
 * encodes it by codec name and compares the result with EncodeZel, which encodes the same samples
 * in one piece. Refusals are expected as WaveError throughout.
 */
#include "platform/codec/wav_file.h"

#include <gtest/gtest.h>

#include "platform/codec/catalogue.h"
#include "platform/codec/riff_head.h"
#include "platform/codec/zel_file.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

TEST(WaveFile, EveryCatalogueFormatSurvivesAWriteAndRead) {
  // An odd length, so the data chunk needs a pad byte, which must not come back as data.
  const std::vector<uint8_t> data = test::RandomBytes(5, 101);
  for (const CatalogueEntry& entry : Catalogue()) {
    const WaveFormat format = ZelFormat(entry, 11025);
    const WaveFile file = ParseWave(SerializeWave(format, data));
    EXPECT_EQ(file.format.formatTag, entry.formatTag);
    EXPECT_EQ(file.format.channels, entry.channels);
    EXPECT_EQ(file.format.bitsPerSample, entry.bitsPerSample);
    EXPECT_EQ(file.format.sampleRate, 11025u);
    EXPECT_EQ(file.format.codecBytes, format.codecBytes);
    EXPECT_EQ(file.data, data);
  }
}

// What a reader of the file computes from these fields must fit the codec.
TEST(WaveFile, ZelFormatFieldsDescribeTheCoding) {
  const WaveFormat speech = ZelFormat(*FindByName("ima", 1), 8000);
  // The speech codec takes 4 bits a sample: 8000 * 4 / 8 = 4000 bytes a second. Stereo 16-bit
  // sound takes 4 bytes a frame, so 32000.
  EXPECT_EQ(speech.avgBytesPerSec, 4000u);
  EXPECT_EQ(speech.blockAlign, 1);
  EXPECT_EQ(speech.codecBytes, (std::vector<uint8_t>{kZelSpeechRevision, 0}));
  const WaveFormat stereo = ZelFormat(*FindByName("pcm16", 2), 8000);
  EXPECT_EQ(stereo.avgBytesPerSec, 32000u);
  EXPECT_EQ(stereo.blockAlign, 4);
}

TEST(WaveFile, CanonicalPcmHeaderIs44Bytes) {
  const WaveFormat format = ZelFormat(*FindByName("pcm16", 1), 8000);
  const std::vector<uint8_t> bytes = SerializeWave(format, std::vector<uint8_t>(10));
  // 12 bytes of RIFF header, 8 + 16 of "fmt " and 8 of "data" header make 44, and 10 bytes of data
  // follow. The speech format's "fmt " has 20 bytes: the size field of the codec bytes and the two
  // codec bytes come on top of the 16.
  ASSERT_EQ(bytes.size(), 54u);
  const std::vector<uint8_t> speech = SerializeWave(ZelFormat(*FindByName("ima", 1), 8000), {});
  EXPECT_EQ(speech.size(), 12u + 8 + 20 + 8);
}

TEST(WaveFile, SkipsOtherChunksWithTheirPadByte) {
  WaveFormat format = ZelFormat(*FindByName("pcm8", 1), 8000);
  std::vector<uint8_t> bytes = SerializeWave(format, std::vector<uint8_t>{1, 2, 3, 4});
  // States 3 bytes but takes 4 with its pad; a reader that ignored the pad would look for "fmt "
  // one byte early. It goes in at 12, right after the RIFF header, whose size field is left as it
  // was, so the data must be found even though it now lies past that size.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  bytes.insert(bytes.begin() + 12, list.begin(), list.end());
  EXPECT_EQ(ParseWave(bytes).data, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(WaveFile, OverlongDataIsCutToTheFile) {
  std::vector<uint8_t> bytes = SerializeWave(ZelFormat(*FindByName("pcm8", 1), 8000), std::vector<uint8_t>(6, 9));
  // The size field of the data chunk, the last four bytes of the 44-byte header. It now states
  // 0xFFFFFFFF bytes where 6 follow.
  bytes[40] = bytes[41] = bytes[42] = bytes[43] = 0xFF;
  EXPECT_EQ(ParseWave(bytes).data.size(), 6u);
}

TEST(WaveFile, RefusesBrokenFiles) {
  const std::vector<uint8_t> good = SerializeWave(ZelFormat(*FindByName("alaw", 1), 8000), std::vector<uint8_t>(4));
  // Changes one byte in a copy, so each case has a single fault. The offsets fit the A-law header:
  // "fmt " at 12 with its size at 16, its 18 bytes from 20 to 37 with cbSize at 36, and "data" at
  // 38. They must move with any change to that layout.
  auto changed = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const std::vector<std::vector<uint8_t>> broken = {
      {},
      changed(0, 'X'),                                          // not RIFF
      changed(8, 'X'),                                          // not WAVE
      changed(12, 'X'),                                         // no "fmt "
      changed(38, 'X'),                                         // no "data"
      changed(16, 12),                                          // "fmt " too short
      changed(36, 9),                                           // cbSize past the chunk
      std::vector<uint8_t>(good.begin(), good.begin() + 30),    // cut inside "fmt "
  };
  for (size_t i = 0; i < broken.size(); ++i) EXPECT_THROW(ParseWave(broken[i]), WaveError) << i;
}

TEST(ZelFile, EncodesA16BitFileWithTheNamedCodec) {
  test::TempDir dir;
  // Written as a 16-bit file first, because EncodeZelFile takes its input from disk.
  const PcmSound sound{8000, 1, test::Chirp(800, 1, 8000)};
  WriteWaveFile(dir / "in.wav", ZelFormat(*FindByName("pcm16", 1), 8000),
                EncodeZel(sound, *FindByName("pcm16", 1)).data);
  for (const char* name : {"ima", "ulaw", "alaw", "pcm16", "pcm8"}) {
    EncodeZelFile(dir / "in.wav", dir / "out.zel", name);
    const WaveFile file = ReadWaveFile(dir / "out.zel");
    const CatalogueEntry& entry = *FindByName(name, 1);
    EXPECT_EQ(file.format.formatTag, entry.formatTag) << name;
    EXPECT_EQ(file.data, EncodeZel(sound, entry).data) << name;
  }
}

// Long enough for several blocks, and odd, so the speech codec's state and
// its half-filled last byte cross block boundaries.
TEST(ZelFile, EncodesBlockByBlockWhatOneWholeEncodeMakes) {
  test::TempDir dir;
  // 70001 codes fill 35000 bytes and the high nibble of one more. If the state were reset or a
  // nibble padded at the end of an inner block, the bytes after it would differ.
  const size_t frames = 70001;
  const PcmSound sound{8000, 1, test::Chirp(frames, 1, 30000)};
  WriteWaveFile(dir / "in.wav", ZelFormat(*FindByName("pcm16", 1), 8000),
                EncodeZel(sound, *FindByName("pcm16", 1)).data);
  for (const char* name : {"ima", "ulaw", "pcm16"}) {
    EncodeZelFile(dir / "in.wav", dir / "out.zel", name);
    const std::vector<uint8_t> bytes = test::ReadBytes(dir / "out.zel");
    const WaveFile whole = EncodeZel(sound, *FindByName(name, 1));
    // Compares the whole file, so the sizes in the header and the pad byte must also be right.
    EXPECT_EQ(bytes, SerializeWave(whole.format, whole.data)) << name;
  }
}

TEST(ZelFile, MixesAStereoFileDownForTheSpeechCodec) {
  test::TempDir dir;
  const PcmSound stereo{8000, 2, test::Chirp(40001, 2, 30000)};
  WriteWaveFile(dir / "in.wav", ZelFormat(*FindByName("pcm16", 2), 8000),
                EncodeZel(stereo, *FindByName("pcm16", 2)).data);
  PcmSound mono{8000, 1, {}};
  for (size_t i = 0; i + 1 < stereo.samples.size(); i += 2) {
    // The mean, halves rounded up.
    const int sum = stereo.samples[i] + stereo.samples[i + 1];
    // Division cuts toward zero, so each sign needs its own form. A sum of 3 gives 4 / 2 = 2, and
    // a sum of -3 gives -(3 / 2) = -1; both are halves rounded up.
    mono.samples.push_back(static_cast<int16_t>(sum >= 0 ? (sum + 1) / 2 : -((-sum) / 2)));
  }
  // The last argument asks for the mix; without it a stereo file is refused for this codec, as the
  // next test checks.
  EncodeZelFile(dir / "in.wav", dir / "out.zel", "ima", true);
  EXPECT_EQ(ReadWaveFile(dir / "out.zel").data, EncodeZel(mono, *FindByName("ima", 1)).data);
}

TEST(ZelFile, RefusesWhatItCannotEncode) {
  test::TempDir dir;
  const PcmSound stereo{8000, 2, test::Chirp(100, 2, 8000)};
  EXPECT_THROW(EncodeZel(stereo, *FindByName("ima", 1)), WaveError);
  WriteWaveFile(dir / "in.wav", ZelFormat(*FindByName("pcm16", 2), 8000), EncodeZel(stereo, *FindByName("pcm16", 2)).data);
  EXPECT_THROW(EncodeZelFile(dir / "in.wav", dir / "out.zel", "ima"), WaveError);
  EXPECT_THROW(EncodeZelFile(dir / "in.wav", dir / "out.zel", "gsm"), WaveError);
  // Companded input is read; coded output above 44100 Hz is what the module
  // would refuse, and the speech codec's samples are no input.
  WriteWaveFile(dir / "alaw.wav", ZelFormat(*FindByName("alaw", 1), 8000), std::vector<uint8_t>(10, 0xD5));
  EXPECT_NO_THROW(EncodeZelFile(dir / "alaw.wav", dir / "out.zel", "ulaw"));
  // The same input is refused for one codec and accepted for the other, so it is the coded output
  // that is limited, not the rate of the input.
  WriteWaveFile(dir / "alaw48.wav", ZelFormat(*FindByName("alaw", 1), 48000), std::vector<uint8_t>(10, 0xD5));
  EXPECT_THROW(EncodeZelFile(dir / "alaw48.wav", dir / "out.zel", "ulaw"), WaveError);
  EXPECT_NO_THROW(EncodeZelFile(dir / "alaw48.wav", dir / "out.zel", "pcm16"));
  WriteWaveFile(dir / "ima.wav", ZelFormat(*FindByName("ima", 1), 8000), std::vector<uint8_t>(10, 0x11));
  EXPECT_THROW(EncodeZelFile(dir / "ima.wav", dir / "out.zel", "pcm16"), WaveError);
  EXPECT_THROW(EncodeZelFile(dir / "missing.wav", dir / "out.zel", "ulaw"), WaveError);
}

}  // namespace
}  // namespace zel::codec
