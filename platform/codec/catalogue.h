#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zel::codec {

enum class CodecKind { Pcm8, Pcm16, ALaw, MuLaw, ZelSpeech };

// WAVE format tags. The ZEL speech codec has a tag of its own; tag 0x11 is the
// blocked IMA ADPCM layout, which this library does not decode.
constexpr uint16_t kFormatTagPcm = 1;
constexpr uint16_t kFormatTagALaw = 6;
constexpr uint16_t kFormatTagMuLaw = 7;
constexpr uint16_t kFormatTagZelSpeech = 0x5A45;

constexpr uint32_t FourCc(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Codec identifiers name the coding, not the channel layout: every layout of
// one codec shares its identifier.
constexpr uint32_t kCodecIdPcm8 = FourCc("ZPC8");
constexpr uint32_t kCodecIdPcm16 = FourCc("ZPCW");
constexpr uint32_t kCodecIdALaw = FourCc("ZALW");
constexpr uint32_t kCodecIdMuLaw = FourCc("ZULW");
constexpr uint32_t kCodecIdZelSpeech = FourCc("ZSP4");

// One decodable layout. Every codec is byte-granular: n input bytes decode to
// Expansion * n output bytes of 16-bit samples. The block terms describe that
// ratio as (BytesPerSample * FramesPerUnit * Channels) / BytesPerUnit, an
// exact integer equal to Expansion, so a reader that asks for
// remaining / (ratio + 1) input bytes never gets more output than remaining.
struct CatalogueEntry {
  std::string_view name;  // the name a tool gives on its command line
  CodecKind kind;
  uint32_t codecId;
  uint16_t formatTag;
  uint16_t channels;
  uint16_t bitsPerSample;
  uint32_t expansion;
  uint16_t outputBytesPerSample;
  uint16_t framesPerUnit;
  uint16_t unitChannels;
  uint32_t bytesPerUnit;
};

std::span<const CatalogueEntry> Catalogue();

// The entry of a "fmt " triple, or null when nothing here decodes it.
const CatalogueEntry* FindByFormat(uint16_t formatTag, uint16_t channels, uint16_t bitsPerSample);
// The first entry with this codec identifier, or null.
const CatalogueEntry* FindById(uint32_t codecId);
// The layout of a codec for a channel count, or null when it has none.
const CatalogueEntry* FindLayout(uint32_t codecId, uint32_t channels);
// The entry for a codec name and channel count, or null.
const CatalogueEntry* FindByName(std::string_view name, uint16_t channels);

// The codec's name for people: "ZEL speech codec (IMA ADPCM)", "A-law".
std::string_view CodecTitle(CodecKind kind);

// The block size a reader derives from the block terms.
constexpr uint32_t BlockSize(const CatalogueEntry& entry) {
  return entry.outputBytesPerSample * entry.framesPerUnit * entry.unitChannels / entry.bytesPerUnit + 1;
}

}  // namespace zel::codec
