/*
 * Holds the fixed table of layouts the library can decode and answers lookups into it by format
 * triple, codec identifier, layout or name. Entry derives each row's block terms at compile time,
 * and a static assertion stops the build when those terms disagree with the row's expansion.
 * Lookups scan in table order and return a pointer into the constant table, or null, so a caller
 * has nothing to free.
 */
#include "platform/codec/catalogue.h"

#include <array>

namespace zel::codec {
namespace {

// Derives the ratio from the layout alone: 16-bit stereo has 4 bytes per unit, so 2 * 1 * 2 / 4
// gives expansion 1, while 4-bit mono has two frames in one byte, so 2 * 2 * 1 / 1 gives 4.
constexpr CatalogueEntry Entry(std::string_view name, CodecKind kind, uint32_t codecId,
                               uint16_t formatTag, uint16_t channels, uint16_t bits) {
  // Samples of 4 bits pack two frames into a byte; every other codec has one
  // frame per unit of channels * bits / 8 bytes.
  const bool packed = bits < 8;
  const uint16_t framesPerUnit = packed ? static_cast<uint16_t>(8 / bits) : 1;
  const uint32_t bytesPerUnit = packed ? 1u : channels * bits / 8u;
  const uint32_t expansion = 2u * framesPerUnit * channels / bytesPerUnit;
  return {name, kind, codecId, formatTag, channels, bits, expansion, 2, framesPerUnit, channels,
          bytesPerUnit};
}

// Order matters: FindById returns the first match, so mono stands before stereo, and GetCodecInfo
// exposes a row's position as its index.
constexpr std::array kEntries = {
    Entry("pcm8", CodecKind::Pcm8, kCodecIdPcm8, kFormatTagPcm, 1, 8),
    Entry("pcm8", CodecKind::Pcm8, kCodecIdPcm8, kFormatTagPcm, 2, 8),
    Entry("pcm16", CodecKind::Pcm16, kCodecIdPcm16, kFormatTagPcm, 1, 16),
    Entry("pcm16", CodecKind::Pcm16, kCodecIdPcm16, kFormatTagPcm, 2, 16),
    Entry("alaw", CodecKind::ALaw, kCodecIdALaw, kFormatTagALaw, 1, 8),
    Entry("alaw", CodecKind::ALaw, kCodecIdALaw, kFormatTagALaw, 2, 8),
    Entry("ulaw", CodecKind::MuLaw, kCodecIdMuLaw, kFormatTagMuLaw, 1, 8),
    Entry("ulaw", CodecKind::MuLaw, kCodecIdMuLaw, kFormatTagMuLaw, 2, 8),
    Entry("ima", CodecKind::ZelSpeech, kCodecIdZelSpeech, kFormatTagZelSpeech, 1, 4),
};

// The block terms must reproduce the expansion exactly, or a reader's blocks
// would either overrun its request or waste a share of every block.
constexpr bool TermsMatchExpansion() {
  for (const CatalogueEntry& entry : kEntries) {
    const uint32_t product = entry.outputBytesPerSample * entry.framesPerUnit * entry.unitChannels;
    // The remainder is tested separately because BlockSize and expansion both divide in integers
    // and would agree on a truncated ratio. The 4-bit row passes with product 4 over 1 and block
    // size 5.
    if (product % entry.bytesPerUnit != 0 || BlockSize(entry) != entry.expansion + 1) return false;
  }
  return true;
}
static_assert(TermsMatchExpansion());

}  // namespace

std::span<const CatalogueEntry> Catalogue() { return kEntries; }

const CatalogueEntry* FindByFormat(uint16_t formatTag, uint16_t channels, uint16_t bitsPerSample) {
  for (const CatalogueEntry& entry : kEntries)
    if (entry.formatTag == formatTag && entry.channels == channels && entry.bitsPerSample == bitsPerSample)
      return &entry;
  return nullptr;
}

const CatalogueEntry* FindById(uint32_t codecId) {
  for (const CatalogueEntry& entry : kEntries)
    if (entry.codecId == codecId) return &entry;
  return nullptr;
}

const CatalogueEntry* FindLayout(uint32_t codecId, uint32_t channels) {
  for (const CatalogueEntry& entry : kEntries)
    if (entry.codecId == codecId && entry.channels == channels) return &entry;
  return nullptr;
}

const CatalogueEntry* FindByName(std::string_view name, uint16_t channels) {
  for (const CatalogueEntry& entry : kEntries)
    if (entry.name == name && entry.channels == channels) return &entry;
  return nullptr;
}

std::string_view CodecTitle(CodecKind kind) {
  switch (kind) {
    case CodecKind::Pcm8: return "PCM 8-bit";
    case CodecKind::Pcm16: return "PCM 16-bit";
    case CodecKind::ALaw: return "A-law";
    case CodecKind::MuLaw: return "mu-law";
    case CodecKind::ZelSpeech: return "ZEL speech codec (IMA ADPCM)";
  }
  // Reached only by a value outside the enumeration, since every enumerator returns above.
  return "unknown";
}

}  // namespace zel::codec
