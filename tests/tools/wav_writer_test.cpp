// The WAV header a file output ends with: the sizes of the sound that came,
// whether or not that is what the description promised.
#include "tools/zelhost/output/wav_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zel::tool {
namespace {

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

struct SizeCase {
  const char* name;
  uint64_t promised;
  size_t delivered;
};

TEST(WavWriterTest, AFileEndsWithTheSizesOfTheSoundThatCame) {
  const SizeCase cases[] = {{"as promised", 600, 600},
                            {"less than promised", 600, 250},
                            {"more than promised", 600, 1000},
                            {"an odd count, more than promised", 600, 601},
                            {"nothing promised", 0, 40}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // In the build's own folder, where the test runs.
    const std::filesystem::path path =
        "zelhost.wav-writer." + std::to_string(c.delivered) + "-of-" + std::to_string(c.promised) + ".wav";
    std::FILE* file = std::fopen(path.string().c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> sound(c.delivered);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(i * 7 + 1);
    {
      host::FileSink sink(file);
      WavWriter writer(sink, true, [&] {
        WavLayout layout;
        layout.sampleRate = 8000;
        layout.expectedBytes = c.promised;
        return layout;
      });
      // In pieces that split samples, as a receptor's buffers may.
      for (size_t at = 0; at < sound.size(); at += 333)
        ASSERT_EQ(writer.Put(sound.data() + at, std::min<size_t>(333, sound.size() - at)), 0);
      ASSERT_EQ(writer.Finish(), 0);
    }
    ASSERT_EQ(std::fclose(file), 0);
    std::vector<uint8_t> wav;
    {
      std::ifstream in(path, std::ios::binary);  // closed before the remove, as Windows wants
      wav.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(path);
    const size_t padded = c.delivered + c.delivered % 2;
    ASSERT_EQ(wav.size(), 44 + padded);
    EXPECT_EQ(Le32(wav, 4), 36 + padded);
    EXPECT_EQ(Le32(wav, 40), c.delivered);
    // The host's big-endian samples come out little-endian; a lone last
    // byte stays as it came.
    for (size_t i = 0; i + 1 < c.delivered; i += 2) {
      ASSERT_EQ(wav[44 + i], sound[i + 1]) << i;
      ASSERT_EQ(wav[44 + i + 1], sound[i]) << i;
    }
    if (c.delivered % 2) {
      EXPECT_EQ(wav[44 + c.delivered - 1], sound.back());
    }
  }
}

}  // namespace
}  // namespace zel::tool
