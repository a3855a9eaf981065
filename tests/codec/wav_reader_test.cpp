/*
 * Checks the WAV reader's header parsing, block reads and error texts against files built in
 * memory and written to a temporary folder. Pcm16File serializes a valid file, which the tests
 * then cut short or splice a chunk into. The constructor parses the header and throws WaveError on
 * a bad one, so a refusal shows before any data is read; once it succeeds, Read hands out the data
 * until it returns 0.
 */
#include "platform/codec/wav_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/zel_file.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

// The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk, 8 for the data chunk's
// header. The cuts below count on this: 36 keeps fmt but loses the data header, 30 ends inside
// fmt.
std::vector<uint8_t> Pcm16File(size_t dataBytes) {
  return SerializeWave(ZelFormat(*FindByName("pcm16", 1), 8000), test::RandomBytes(3, dataBytes));
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

struct Refusal {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* words;
};

// What is wrong, said as a person would, without the file's name (the
// caller puts it in front).
TEST(WavReader, SaysWhatIsWrongWithAFile) {
  std::vector<uint8_t> mp3InWav = Pcm16File(8);
  mp3InWav[20] = 0x55;
  mp3InWav[21] = 0;
  const std::vector<uint8_t> dataFirst = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'd', 'a', 't', 'a', 0,  0, 0, 0};
  const Refusal cases[] = {
      {"empty", {}, "is empty"},
      {"text", Text("# Heading\nsome words"), "not a RIFF/WAVE file"},
      {"MP3 with a tag", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB}, "not a RIFF/WAVE file (it looks like MP3)"},
      {"MP3 frames", {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0}, "it looks like MP3"},
      {"two bytes of RIFF", Text("RI"), "the header ends after 2 bytes"},
      {"RIFF of another form", Text("RIFF\x04\x01\x02\x03AVI LIST"), "not a RIFF/WAVE file"},
      {"RIFF cut in its first twelve", Cut(Pcm16File(8), 7), "the header ends after 7 bytes"},
      {"cut inside fmt", Cut(Pcm16File(8), 30), "the header ends after 30 bytes"},
      {"cut before data", Cut(Pcm16File(8), 36), "the header ends after 36 bytes"},
      {"data before fmt", dataFirst, "the \"data\" chunk comes before the \"fmt \" chunk"},
  };
  test::TempDir dir;
  for (const Refusal& c : cases) {
    test::WriteBytes(dir / "in.wav", c.bytes);
    try {
      WavReader reader((dir / "in.wav").string());
      // A constructor that returns has accepted the bad file, and the checks in the catch block
      // would then be skipped without a word.
      ADD_FAILURE() << c.what << ": read";
    } catch (const WaveError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.what << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).find("in.wav"), std::string::npos) << c.what << ": " << e.what();
    }
  }
  auto words = [&](const std::string& path) {
    try {
      WavReader reader(path);
    } catch (const WaveError& e) {
      return std::string(e.what());
    }
    return std::string("read");
  };
  EXPECT_EQ(words((dir / "absent.wav").string()), "no such file");
  EXPECT_EQ(words((dir / "").string()), "is a folder");
}

TEST(WavReader, ReadsTheDataInBlocksAndTellsWhatTheFileHolds) {
  test::TempDir dir;
  std::vector<uint8_t> bytes = Pcm16File(1000);
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Byte 12 is just after WAVE, so the extra chunk precedes fmt. Its size says 3 but it occupies 8
  // + 3 + 1 bytes; a reader that forgot the padding byte after an odd size would look for fmt one
  // byte early.
  bytes.insert(bytes.begin() + 12, list.begin(), list.end());
  test::WriteBytes(dir / "in.wav", bytes);
  WavReader reader((dir / "in.wav").string());
  EXPECT_EQ(reader.Format().bitsPerSample, 16);
  EXPECT_EQ(reader.DeclaredBytes(), 1000u);
  EXPECT_EQ(reader.HeldBytes(), 1000u);
  std::vector<uint8_t> data;
  // 1000 is not a multiple of 300, so at least one read has to return less than a full block.
  uint8_t block[300];
  for (size_t n; (n = reader.Read(block, sizeof block)) > 0;) data.insert(data.end(), block, block + n);
  EXPECT_EQ(data, test::RandomBytes(3, 1000));

  // A data chunk that claims more than the file holds.
  test::WriteBytes(dir / "cut.wav", Cut(Pcm16File(1000), 44 + 600));
  // The header still promises 1000 bytes while 644 - 44 = 600 are there, so the two counts must
  // part.
  WavReader cut((dir / "cut.wav").string());
  EXPECT_EQ(cut.DeclaredBytes(), 1000u);
  EXPECT_EQ(cut.HeldBytes(), 600u);
  EXPECT_TRUE(cut.SizeKnown());
}

TEST(WavReader, NamesFormatTags) {
  EXPECT_EQ(FormatTagText(0x55), "0x0055 (MPEG Layer 3)");
  EXPECT_EQ(FormatTagText(kFormatTagZelSpeech), "0x5A45 (ZEL speech codec)");
  EXPECT_EQ(FormatTagText(0x2222), "0x2222");
}

}  // namespace
}  // namespace zel::codec
