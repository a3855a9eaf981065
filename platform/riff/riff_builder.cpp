/*
 * Appends each piece to bytes_ in call order, and the builder methods return the builder so that
 * calls chain. Declared sizes are written as given, even where they disagree with the contents.
 * Only a RIFF size of 0 is worked out, by Bytes.
 */
#include "platform/riff/riff_builder.h"

namespace zel::riff {

void RiffBuilder::Put32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void RiffBuilder::Put16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}
void RiffBuilder::PutId(const std::string& id) {
  // Short ids are padded with spaces and long ones cut to four characters.
  for (size_t i = 0; i < 4; ++i) bytes_.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

RiffBuilder& RiffBuilder::Riff(const std::string& form, uint32_t size) {
  PutId("RIFF");
  if (size == 0) riffSizeAt_ = bytes_.size();
  Put32(size);
  PutId(form);
  return *this;
}

RiffBuilder& RiffBuilder::Fmt(const Format& f, uint32_t chunkSize, uint16_t cbSize,
                              const std::vector<uint8_t>& extra) {
  PutId("fmt ");
  Put32(chunkSize);
  const size_t start = bytes_.size();
  Put16(f.tag);
  Put16(f.channels);
  Put32(f.rate);
  Put32(f.avgBytesPerSec);
  Put16(f.blockAlign);
  Put16(f.bits);
  Put16(cbSize);
  // All 18 bytes are written first and then cut: a chunkSize of 16 drops cbSize. Above 18 nothing
  // is padded, so a chunkSize of 20 needs 2 bytes in extra to be complete.
  bytes_.resize(start + (chunkSize < 18 ? chunkSize : 18));
  bytes_.insert(bytes_.end(), extra.begin(), extra.end());
  return *this;
}

RiffBuilder& RiffBuilder::Data(const std::vector<uint8_t>& contents) {
  PutId("data");
  Put32(static_cast<uint32_t>(contents.size()));
  return Raw(contents);
}

RiffBuilder& RiffBuilder::Chunk(const std::string& id, uint32_t declaredSize, uint32_t present) {
  PutId(id);
  Put32(declaredSize);
  for (uint32_t i = 0; i < present; ++i) bytes_.push_back(static_cast<uint8_t>(0xA0 + i));
  return *this;
}

RiffBuilder& RiffBuilder::Raw(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<uint8_t> RiffBuilder::Bytes() const {
  std::vector<uint8_t> out = bytes_;
  if (riffSizeAt_ != SIZE_MAX) {
    // Leaves out "RIFF" and the size field itself. A canonical file with 4 data bytes is 50 bytes
    // long and gets 42. Only the copy is patched, so building can go on afterwards.
    const uint32_t size = static_cast<uint32_t>(out.size() - riffSizeAt_ - 4);
    for (int i = 0; i < 4; ++i) out[riffSizeAt_ + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  return out;
}

std::vector<uint8_t> CanonicalFile(const RiffBuilder::Format& f, const std::vector<uint8_t>& data) {
  return RiffBuilder().Riff().Fmt(f).Data(data).Bytes();
}

}  // namespace zel::riff
