#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/pcm_conversion.h"
#include "platform/codec/wav_file.h"

namespace zel::codec {

class WavReader;

// Interleaved 16-bit samples.
struct PcmSound {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  std::vector<int16_t> samples;
};

// The codec bytes after cbSize in a speech codec "fmt " chunk: the revision
// of the coding, so a later revision can be told apart.
constexpr uint16_t kZelSpeechRevision = 1;

// The import module reads a file of any coding but PCM (format tag 1) only
// up to this sample rate; beyond it the file is refused as a whole.
constexpr uint32_t kLargestCodedRate = 44100;

// The largest data chunk whose sizes a RIFF header can count, with room for
// the longest header written here.
constexpr uint64_t kLargestData = 0xFFFFFFFFull - 64;

// The samples of a 16-bit PCM file; throws WaveError for any other coding.
PcmSound PcmSoundOf(const WaveFile& file);

// The "fmt " fields of a file of this codec layout at this rate.
WaveFormat ZelFormat(const CatalogueEntry& entry, uint32_t sampleRate);

// The sound coded with the entry's codec, as a file; throws WaveError when the
// channel count is not the entry's.
WaveFile EncodeZel(const PcmSound& sound, const CatalogueEntry& entry);

// The size of the data a codec layout makes of this many 16-bit samples.
uint64_t EncodedBytes(const CatalogueEntry& entry, uint64_t samples);

// What an encode writes, decided from the input's header before any sound is
// read, so the ZEL file's header can go first with its sizes.
struct EncodePlan {
  SampleCoding coding = SampleCoding::Signed16;
  uint16_t inputChannels = 0;
  bool mix = false;
  const CatalogueEntry* entry = nullptr;
  WaveFormat format;       // the ZEL file's
  uint64_t frames = 0;     // whole frames in the input's data
  uint64_t dataBytes = 0;  // of the ZEL file's data chunk
  std::string warning;     // where the input's header contradicts itself, in words
};

// The plan for an input of this format holding inputBytes of data, coded
// with the named codec ("ima", "ulaw", "alaw", "pcm16", "pcm8"), mixed down
// to mono when asked. Throws WaveError, in words, for an input it cannot
// encode so (its coding, channel count or rate, a stereo input to a mono
// codec, or a file the import module would refuse: a coded format above
// kLargestCodedRate, a data chunk beyond kLargestData).
EncodePlan PlanEncoding(const WaveFormat& input, uint64_t inputBytes, std::string_view codecName,
                        bool mono);

// Reads the input's data block by block, converts and encodes each block and
// hands the codec bytes to put, until the data ends or put answers false.
// The speech codec's state runs on across the blocks, so the bytes are those
// of one encode of the whole sound. Returns the input frames encoded; throws
// WaveError when the input cannot be read, or when its sound, read to its
// end, comes to more than kLargestData.
uint64_t EncodeData(WavReader& reader, const EncodePlan& plan,
                    const std::function<bool(const uint8_t*, size_t)>& put);

// Reads a PCM WAV file and writes it as a ZEL file with the named codec,
// streaming; throws WaveError.
void EncodeZelFile(const std::filesystem::path& input, const std::filesystem::path& output,
                   std::string_view codecName, bool mono = false);

}  // namespace zel::codec
