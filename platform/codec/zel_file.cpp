#include "platform/codec/zel_file.h"

#include <string>

#include "platform/codec/encoder.h"
#include "platform/codec/pcm.h"

namespace zel::codec {

PcmSound PcmSoundOf(const WaveFile& file) {
  const WaveFormat& format = file.format;
  if (CodingTag(format) != kFormatTagPcm || format.bitsPerSample != 16 || format.channels == 0)
    throw WaveError("not a 16-bit PCM sound");
  PcmSound sound{format.sampleRate, format.channels, {}};
  const size_t frames = file.data.size() / (2u * format.channels);
  sound.samples.resize(frames * format.channels);
  for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = LoadLittleEndian16(&file.data[2 * i]);
  return sound;
}

WaveFormat ZelFormat(const CatalogueEntry& entry, uint32_t sampleRate) {
  WaveFormat format;
  format.formatTag = entry.formatTag;
  format.channels = entry.channels;
  format.sampleRate = sampleRate;
  format.bitsPerSample = entry.bitsPerSample;
  format.blockAlign = static_cast<uint16_t>(entry.bytesPerUnit);
  format.avgBytesPerSec = static_cast<uint32_t>(
      (uint64_t{sampleRate} * entry.bytesPerUnit + entry.framesPerUnit - 1) / entry.framesPerUnit);
  if (entry.kind == CodecKind::ZelSpeech)
    format.codecBytes = {static_cast<uint8_t>(kZelSpeechRevision), static_cast<uint8_t>(kZelSpeechRevision >> 8)};
  return format;
}

WaveFile EncodeZel(const PcmSound& sound, const CatalogueEntry& entry) {
  if (sound.channels != entry.channels)
    throw WaveError("codec " + std::string(entry.name) + " has no " + std::to_string(sound.channels) +
                    "-channel layout here");
  return {ZelFormat(entry, sound.sampleRate), EncodeAll(entry.kind, sound.samples)};
}

void EncodeZelFile(const std::filesystem::path& input, const std::filesystem::path& output,
                   std::string_view codecName) {
  const PcmSound sound = PcmSoundOf(ReadWaveFile(input));
  const CatalogueEntry* entry = FindByName(codecName, sound.channels);
  if (entry == nullptr)
    throw WaveError("no codec " + std::string(codecName) + " for " + std::to_string(sound.channels) +
                    " channels");
  const WaveFile file = EncodeZel(sound, *entry);
  WriteWaveFile(output, file.format, file.data);
}

}  // namespace zel::codec
