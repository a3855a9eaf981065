#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/wav_file.h"

namespace zel::codec {

// Interleaved 16-bit samples.
struct PcmSound {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  std::vector<int16_t> samples;
};

// The codec bytes after cbSize in a speech codec "fmt " chunk: the revision
// of the coding, so a later revision can be told apart.
constexpr uint16_t kZelSpeechRevision = 1;

// The samples of a 16-bit PCM file; throws WaveError for any other coding.
PcmSound PcmSoundOf(const WaveFile& file);

// The "fmt " fields of a file of this codec layout at this rate.
WaveFormat ZelFormat(const CatalogueEntry& entry, uint32_t sampleRate);

// The sound coded with the entry's codec, as a file; throws WaveError when the
// channel count is not the entry's.
WaveFile EncodeZel(const PcmSound& sound, const CatalogueEntry& entry);

// Reads a 16-bit PCM WAV file and writes it as a ZEL file with the named codec
// ("ima", "ulaw", "alaw", "pcm16", "pcm8"); throws WaveError.
void EncodeZelFile(const std::filesystem::path& input, const std::filesystem::path& output,
                   std::string_view codecName);

}  // namespace zel::codec
