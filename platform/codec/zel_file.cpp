/*
 * Codes 16-bit sound held in memory, or a WAV file streamed block by block, into the data and
 * header of a ZEL file. On the streaming path the input's header is first turned into a plan,
 * which refuses unsuitable inputs and predicts the output size. A header with that size is
 * written, the data follows through a callback, and the header is rewritten if the size came out
 * different. Both paths take their format fields from the same function, and one size formula
 * serves the prediction, the running limit check and the final size.
 */
#include "platform/codec/zel_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/codec/encoder.h"
#include "platform/codec/pcm.h"
#include "platform/codec/wav_reader.h"

namespace zel::codec {
namespace {

// Input frames per block: a few hundred kilobytes of the widest input.
constexpr size_t kBlockFrames = 32768;

// Returned rather than thrown, so that the check made while planning and the one made while
// encoding each throw the same text.
WaveError TooLarge(const CatalogueEntry& entry) {
  return WaveError("its sound would be more than a WAV file can hold (4 GiB) in " +
                   std::string(entry.name));
}

std::string ChannelWords(uint16_t channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + " channels";
}

}  // namespace

PcmSound PcmSoundOf(const WaveFile& file) {
  const WaveFormat& format = file.format;
  if (CodingTag(format) != kFormatTagPcm || format.bitsPerSample != 16 || format.channels == 0)
    throw WaveError("not a 16-bit PCM sound");
  PcmSound sound{format.sampleRate, format.channels, {}};
  // Only whole frames count: 10 bytes of stereo give 10 / 4 = 2 frames, so 4 samples, and the last
  // 2 bytes are dropped. The check for 0 channels above keeps this division valid.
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
  // Rounded up, in 64 bits so the product cannot wrap: 1 byte per 2 frames at 11025 Hz gives
  // (11025 + 1) / 2 = 5513. The cast keeps only 32 bits; PlanEncoding refuses larger rates before
  // it calls this.
  format.avgBytesPerSec = static_cast<uint32_t>(
      (uint64_t{sampleRate} * entry.bytesPerUnit + entry.framesPerUnit - 1) / entry.framesPerUnit);
  if (entry.kind == CodecKind::ZelSpeech)
    format.codecBytes = {static_cast<uint8_t>(kZelSpeechRevision), static_cast<uint8_t>(kZelSpeechRevision >> 8)};
  return format;
}

WaveFile EncodeZel(const PcmSound& sound, const CatalogueEntry& entry) {
  // EncodeAll gets the samples without a channel count, so a mismatch has to be caught here.
  if (sound.channels != entry.channels)
    throw WaveError("codec " + std::string(entry.name) + " has no " + std::to_string(sound.channels) +
                    "-channel layout here");
  return {ZelFormat(entry, sound.sampleRate), EncodeAll(entry.kind, sound.samples)};
}

uint64_t EncodedBytes(const CatalogueEntry& entry, uint64_t samples) {
  switch (entry.kind) {
    case CodecKind::Pcm16: return 2 * samples;
    // Two samples share a byte and an odd last one takes a byte of its own: 5 samples give 3
    // bytes. Because of this rounding, pass the total sample count; sizes worked out per block may
    // not add up to it.
    case CodecKind::ZelSpeech: return (samples + 1) / 2;
    default: return samples;
  }
}

EncodePlan PlanEncoding(const WaveFormat& input, uint64_t inputBytes, std::string_view codecName,
                        bool mono) {
  std::string why;
  const auto coding = SampleCodingOf(input, &why);
  if (!coding) throw WaveError(why);
  const uint16_t channels = input.channels;
  // Must come before the frame size is used: with 0 channels it would be 0, and the frame count
  // below divides by it.
  if (channels == 0) throw WaveError("its format gives 0 channels");
  if (channels > 2 && !mono)
    throw WaveError(ChannelWords(channels) + ": the codecs take mono or stereo (--mono mixes down)");
  if (input.sampleRate == 0) throw WaveError("its format gives a sample rate of 0");
  // The samples' size and the channels say where each frame lies, as other
  // tools read them; a block align at odds with them is said, not obeyed.
  const size_t frameBytes = BytesPerSample(*coding) * channels;
  std::string warning;
  if (input.blockAlign != frameBytes)
    warning = "its block align of " + std::to_string(input.blockAlign) + " bytes does not fit " +
              ChannelWords(channels) + " of " + std::to_string(input.bitsPerSample) +
              " bits; read as " + std::to_string(frameBytes) + " bytes a frame, as other tools read it";
  const uint16_t outputChannels = mono ? 1 : channels;
  const CatalogueEntry* entry = FindByName(codecName, outputChannels);
  if (entry == nullptr) {
    // A second lookup, for one channel, tells a codec that exists only in mono from a name that is
    // not there at all, so the advice to use --mono appears only where it helps.
    if (FindByName(codecName, 1) != nullptr)
      throw WaveError("the codec " + std::string(codecName) + " is mono only, the input is " +
                      ChannelWords(channels) + ": use --mono to mix it down");
    throw WaveError("no codec " + std::string(codecName) + " for " + ChannelWords(outputChannels));
  }
  if (entry->formatTag != kFormatTagPcm && input.sampleRate > kLargestCodedRate)
    throw WaveError("the import module reads " + std::string(CodecTitle(entry->kind)) +
                    " only up to " + std::to_string(kLargestCodedRate) + " Hz, and the input is " +
                    std::to_string(input.sampleRate) +
                    " Hz: use --codec pcm16, or resample it first (sox IN.wav -r " +
                    std::to_string(kLargestCodedRate) + " OUT.wav)");
  // The byte rate is a 32-bit field: a rate whose bytes a second do not fit
  // would be written wrapped, and the file refused when it is read.
  const uint64_t bytesPerSecond =
      (uint64_t{input.sampleRate} * entry->bytesPerUnit + entry->framesPerUnit - 1) / entry->framesPerUnit;
  if (bytesPerSecond > UINT32_MAX)
    throw WaveError("at " + std::to_string(input.sampleRate) + " Hz, " + std::string(entry->name) + " " +
                    ChannelWords(outputChannels) + " takes " + std::to_string(bytesPerSecond) +
                    " bytes a second, more than a WAV header can give (4294967295): resample it "
                    "first, or use a codec of fewer bytes a second");
  EncodePlan plan;
  plan.coding = *coding;
  plan.warning = warning;
  plan.inputChannels = channels;
  // Stays false for a mono input even when mono was asked for, as there is nothing to mix.
  plan.mix = outputChannels != channels;
  plan.entry = entry;
  plan.format = ZelFormat(*entry, input.sampleRate);
  // A partial frame at the end is not counted. For a streamed input inputBytes is 0, so the frames
  // and data size planned here are 0 too, and the true size is known only after encoding.
  plan.frames = inputBytes / frameBytes;
  plan.dataBytes = EncodedBytes(*entry, plan.frames * outputChannels);
  if (plan.dataBytes > kLargestData) throw TooLarge(*entry);
  return plan;
}

uint64_t EncodeData(WavReader& reader, const EncodePlan& plan,
                    const std::function<bool(const uint8_t*, size_t)>& put) {
  const size_t frameBytes = BytesPerSample(plan.coding) * plan.inputChannels;
  const size_t outputChannels = plan.entry->channels;
  Encoder encoder(plan.entry->kind);
  // A whole number of frames, so a full read never splits a frame between blocks; only the last,
  // short read can leave a partial one, which is dropped.
  std::vector<uint8_t> input(kBlockFrames * frameBytes);
  std::vector<int16_t> samples(kBlockFrames * outputChannels);
  std::vector<uint8_t> bytes(encoder.MaxBytes(samples.size()));
  uint64_t frames = 0;
  // 8-bit PCM and G.711 are narrowed once, from the input's own precision.
  const CodecKind kind = plan.entry->kind;
  const bool direct = kind == CodecKind::Pcm8 || kind == CodecKind::ALaw || kind == CodecKind::MuLaw;
  for (;;) {
    const size_t got = reader.Read(input.data(), input.size());
    const size_t count = got / frameBytes;
    if (count > 0) {
      // Checked again because a streamed input passes the plan with a size of 0. The test runs on
      // the total including this block, before put sees any of it.
      if (EncodedBytes(*plan.entry, (frames + count) * outputChannels) > kLargestData)
        throw TooLarge(*plan.entry);
      size_t n;
      if (direct) {
        if (kind == CodecKind::Pcm8)
          ConvertToPcm8(plan.coding, input.data(), count, plan.inputChannels, plan.mix, bytes.data());
        else
          ConvertToG711(plan.coding, input.data(), count, plan.inputChannels, plan.mix,
                        kind == CodecKind::ALaw, bytes.data());
        n = count * outputChannels;
      } else {
        ConvertToPcm16(plan.coding, input.data(), count, plan.inputChannels, plan.mix, samples.data());
        n = encoder.Encode(samples.data(), count * outputChannels, bytes.data());
      }
      frames += count;
      // The frames returned include the block put refused, and Finish is not called; the caller
      // has to notice the failed write itself.
      if (n > 0 && !put(bytes.data(), n)) return frames;
    }
    // A short read marks the end of the data. If the data fills the last block exactly, one more
    // read returns 0 and ends the loop.
    if (got < input.size()) break;
  }
  const size_t n = encoder.Finish(bytes.data());
  if (n > 0) put(bytes.data(), n);
  return frames;
}

void EncodeZelFile(const std::filesystem::path& input, const std::filesystem::path& output,
                   std::string_view codecName, bool mono) {
  WavReader reader(input.string());
  const EncodePlan plan = PlanEncoding(reader.Format(), reader.HeldBytes(), codecName, mono);
  // Opened only once the plan has succeeded, so an input refused there neither creates nor
  // truncates the output. The pointer closes the file on every way out, exceptions included.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(output.string().c_str(), "wb"),
                                                            &std::fclose);
  auto failed = [&] { return WaveError(output.string() + ": cannot write: " + std::strerror(errno)); };
  if (!file) throw failed();
  auto put = [&](const uint8_t* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, file.get()) == count;
  };
  const std::vector<uint8_t> header = WaveHeader(plan.format, plan.dataBytes);
  if (!put(header.data(), header.size())) throw failed();
  const uint64_t frames = EncodeData(reader, plan, put);
  const uint64_t bytes = EncodedBytes(*plan.entry, frames * plan.entry->channels);
  const uint8_t pad = 0;
  // The stream's error flag reveals writes that failed inside EncodeData, which reports none
  // itself. Data of odd length is followed by one pad byte that the size leaves out: 5 bytes are
  // written as 6 and declared as 5.
  if (std::ferror(file.get()) || ((bytes & 1) && !put(&pad, 1))) throw failed();
  // Happens when the input was streamed or ended before its declared size. The new header
  // overwrites the first in place, so it must have the same length.
  if (bytes != plan.dataBytes) {
    const std::vector<uint8_t> real = WaveHeader(plan.format, bytes);
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 || !put(real.data(), real.size())) throw failed();
  }
  // Flushed explicitly because the result of the closing fclose is discarded, and an error in
  // writing the last buffered bytes would go unseen.
  if (std::fflush(file.get()) != 0) throw failed();
}

}  // namespace zel::codec
