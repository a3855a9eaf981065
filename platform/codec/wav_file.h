#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace zel::codec {

// A RIFF/WAVE file's "fmt " fields. A format with codec bytes, or of any tag
// but PCM, is written with cbSize (18 bytes and the codec bytes); plain PCM
// with the classic 16 bytes.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> codecBytes;
};

struct WaveFile {
  WaveFormat format;
  std::vector<uint8_t> data;
};

class WaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tag that names the coding: an extensible format's sub-format tag.
uint16_t CodingTag(const WaveFormat& format);

// The header of a file whose "data" chunk, the last, holds dataBytes: the
// bytes that go before the data.
std::vector<uint8_t> WaveHeader(const WaveFormat& format, uint64_t dataBytes);
// The fields of a "fmt " chunk's body; throws WaveError when it is too short.
WaveFormat ParseFormatChunk(std::span<const uint8_t> chunk);

std::vector<uint8_t> SerializeWave(const WaveFormat& format, std::span<const uint8_t> data);
// Reads "fmt " and "data" from a whole file's bytes; other chunks are skipped.
// A "data" size beyond the end of the bytes (a stream that never came back to
// fix it) is cut to what is there. Throws WaveError.
WaveFile ParseWave(std::span<const uint8_t> bytes);

WaveFile ReadWaveFile(const std::filesystem::path& path);
void WriteWaveFile(const std::filesystem::path& path, const WaveFormat& format,
                   std::span<const uint8_t> data);

}  // namespace zel::codec
