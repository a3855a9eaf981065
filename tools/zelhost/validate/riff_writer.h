#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::validate {

// The "fmt " fields of a file the validator makes.
struct FormatFields {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint32_t avgBytesPerSec = 16000;
  uint16_t blockAlign = 2;
  uint16_t bits = 16;
};

// Writes RIFF files chunk by chunk, little-endian and without pad bytes, so
// a check can make exactly the structure it is about.
class RiffWriter {
 public:
  // "RIFF", the size of what follows (filled in by Bytes) and the form type.
  RiffWriter& Riff(const std::string& form = "WAVE");
  // A "fmt " chunk of chunkSize bytes: the fields' first bytes, cbSize when
  // chunkSize is 18 or more, then extra.
  RiffWriter& Fmt(const FormatFields& f, uint32_t chunkSize = 18, uint16_t cbSize = 0,
                  const std::vector<uint8_t>& extra = {});
  RiffWriter& Data(const std::vector<uint8_t>& contents);
  // A chunk whose size field says declared, followed by `present` bytes.
  RiffWriter& Chunk(const std::string& id, uint32_t declared, uint32_t present);
  RiffWriter& Raw(const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> Bytes() const;
  // Bytes written so far: the file position of what comes next.
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  void Put32(uint32_t v);
  void Put16(uint16_t v);
  void PutId(const std::string& id);

  std::vector<uint8_t> bytes_;
  size_t riffSizeAt_ = SIZE_MAX;
};

}  // namespace zel::validate
