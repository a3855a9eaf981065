/*
 * Builds a complete ZEL file in memory from interleaved samples. A plan made from a WAV-style
 * description of the input settles the header and the codec. The samples then pass through a
 * single encoder in blocks, each converted first to the samples that codec takes, and the
 * encoder's last bytes and a possible pad byte close the file.
 */
#include "encode.h"

#include <algorithm>

#include "failure.h"
#include "platform/codec/encoder.h"
#include "platform/codec/zel_file.h"

namespace zel::python {
namespace {

// Sizes follow from the coding: stereo Float32 at 44100 Hz gives 32 bits, a blockAlign of 4 * 2 =
// 8 and 44100 * 8 = 352800 bytes a second.
codec::WaveFormat FormatOf(codec::SampleCoding coding, uint16_t channels, uint32_t sampleRate) {
  codec::WaveFormat format;
  const bool floats = coding == codec::SampleCoding::Float32 || coding == codec::SampleCoding::Float64;
  format.formatTag = floats ? 3 : codec::kFormatTagPcm;
  format.channels = channels;
  format.sampleRate = sampleRate;
  format.bitsPerSample = static_cast<uint16_t>(8 * codec::BytesPerSample(coding));
  format.blockAlign = static_cast<uint16_t>(codec::BytesPerSample(coding) * channels);
  format.avgBytesPerSec = sampleRate * format.blockAlign;
  return format;
}

}  // namespace

std::vector<uint8_t> EncodeSamples(codec::SampleCoding coding, const uint8_t* samples,
                                   uint64_t frames, uint16_t channels, uint32_t sampleRate,
                                   const std::string& codecName) {
  const size_t frameBytes = codec::BytesPerSample(coding) * channels;
  codec::EncodePlan plan;
  try {
    plan = codec::PlanEncoding(FormatOf(coding, channels, sampleRate), frames * frameBytes, codecName,
                               false);
  } catch (const codec::WaveError& e) {
    throw Failure{FailureKind::Value, 0, e.what()};
  }
  std::vector<uint8_t> file = codec::WaveHeader(plan.format, plan.dataBytes);
  const size_t headerBytes = file.size();
  // The one byte over is for the pad at the end.
  file.reserve(headerBytes + plan.dataBytes + 1);
  // Block by block, as zelhost reads its input: the speech codec's state runs
  // on across blocks, so the bytes are those of one encode of the whole sound.
  constexpr uint64_t kBlockFrames = 32768;
  codec::Encoder encoder(plan.entry->kind);
  std::vector<int16_t> converted(kBlockFrames * channels);
  // Pcm8 bypasses Encode and writes one byte per sample, so the buffer must hold that as well as
  // the encoder's largest block.
  std::vector<uint8_t> bytes(std::max(encoder.MaxBytes(converted.size()), converted.size()));
  const bool direct = plan.entry->kind == codec::CodecKind::Pcm8;
  for (uint64_t done = 0; done < frames;) {
    // The last block is what remains: 70000 frames go as 32768, 32768 and 4464.
    const size_t count = static_cast<size_t>(std::min(kBlockFrames, frames - done));
    const uint8_t* in = samples + done * frameBytes;
    size_t n;
    if (direct) {
      codec::ConvertToPcm8(coding, in, count, channels, false, bytes.data());
      n = count * channels;
    } else {
      codec::ConvertToPcm16(coding, in, count, channels, false, converted.data());
      n = encoder.Encode(converted.data(), count * channels, bytes.data());
    }
    file.insert(file.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    done += count;
  }
  const size_t last = encoder.Finish(bytes.data());
  file.insert(file.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(last));
  // Finish's bytes count towards the parity, the header's do not: 4465 data bytes gain a zero,
  // 4464 none.
  if ((file.size() - headerBytes) & 1) file.push_back(0);
  return file;
}

}  // namespace zel::python
