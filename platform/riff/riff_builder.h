#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::riff {

// Builds RIFF files chunk by chunk, little-endian, without pad bytes, so a
// test or a conformance check can write exactly the structure it is about.
class RiffBuilder {
 public:
  struct Format {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint32_t avgBytesPerSec = 16000;
    uint16_t blockAlign = 2;
    uint16_t bits = 16;
  };

  // "RIFF", a size (0: the size of everything after it, filled by Bytes) and
  // the form type.
  RiffBuilder& Riff(const std::string& form = "WAVE", uint32_t size = 0);
  // A "fmt " chunk of chunkSize bytes: the header's first chunkSize bytes,
  // then cbSize (when chunkSize >= 18) and extra.
  RiffBuilder& Fmt(const Format& f, uint32_t chunkSize = 18, uint16_t cbSize = 0,
                   const std::vector<uint8_t>& extra = {});
  RiffBuilder& Data(const std::vector<uint8_t>& contents);
  // A chunk whose size field says declaredSize, followed by `present` bytes.
  RiffBuilder& Chunk(const std::string& id, uint32_t declaredSize, uint32_t present);
  RiffBuilder& Raw(const std::vector<uint8_t>& bytes);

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

// The file most tests and checks start from: RIFF/WAVE, an 18-byte "fmt ", then "data".
std::vector<uint8_t> CanonicalFile(const RiffBuilder::Format& f, const std::vector<uint8_t>& data);

}  // namespace zel::riff
