/*
 * Works out from the sound's description and the options where decoding starts, what is cut and
 * how many bytes will come out. StartByte places the start within the data, and TrimFor turns the
 * start and end into a skip and a limit, counted in bytes as received. LayoutFor then takes both
 * from what the file can deliver after that start. The functions keep no state, so they can be
 * called in any order.
 */
#include "tools/zelhost/output/decode_plan.h"

#include <algorithm>
#include <cmath>

namespace zel::tool {
namespace {

constexpr uint16_t kTagPcm = 1;

// Bytes of one frame as the receptor receives it; 0 for frames that have
// no whole size there (plain 4-bit samples).
uint64_t ReceivedFrameBytes(const SoundDescription& d, const DecodeOptions& options) {
  const uint64_t channels = uint32_t{d.Channels};
  // Decoded samples are 16 bits whatever the file holds, so a stereo frame is 4 bytes.
  if (options.mode == DecodeMode::Decoded) return channels * 2;
  const uint32_t bits = d.BitsPerSample;
  return bits % 8 == 0 ? channels * (bits / 8) : 0;
}

std::optional<uint64_t> FramesAt(const SoundDescription& d, const TimeOption& time) {
  return time.FrameAt(d.SampleRate);
}

// The frame the stream's anchor lands on for a time: its product with the
// rate as a signed 32-bit number, truncated; none outside 64 bits.
std::optional<uint32_t> StreamFrameAt(const SoundDescription& d, double seconds) {
  const double product = static_cast<double>(static_cast<int32_t>(uint32_t{d.SampleRate})) * seconds;
  // The bound lies just under 2^63 (about 9.223e18), so the cast to int64_t below stays in range;
  // the cast to uint32_t then keeps the low 32 bits.
  if (!std::isfinite(product) || std::fabs(product) >= 9.2e18) return std::nullopt;
  return static_cast<uint32_t>(static_cast<int64_t>(product));
}

}  // namespace

std::optional<double> StartAnchorTime(uint32_t sampleRate, const DecodeOptions& options) {
  if (!options.startSeconds) return std::nullopt;
  const auto frame = options.startSeconds->FrameAt(sampleRate);
  // A rate of 0 cannot be divided by, and one above INT32_MAX turns negative in StreamFrameAt, so
  // the time is passed on as given.
  if (!frame || sampleRate == 0 || sampleRate > INT32_MAX) return options.startSeconds->Seconds();
  // Frame 100 at 44100 Hz becomes 100.5 / 44100 s, and the product with the rate truncates back to
  // 100. A time exactly on the frame could round to just below it and land on 99.
  return (static_cast<double>(*frame) + 0.5) / sampleRate;
}

uint64_t StartFrame(const SoundDescription& d, const DecodeOptions& options) {
  if (options.startFrame) return *options.startFrame;
  if (options.startSeconds) return FramesAt(d, *options.startSeconds).value_or(0);
  return 0;
}

uint32_t StartAnchorFrame(const DecodeOptions& options) {
  // Held at the maximum instead of wrapped: frame 4294967296 would otherwise become frame 0.
  return static_cast<uint32_t>(std::min<uint64_t>(options.startFrame.value_or(0), UINT32_MAX));
}

std::optional<uint32_t> StartByte(const SoundDescription& d, const DecodeOptions& options) {
  uint32_t frame = 0;
  if (options.startSeconds) {
    const auto landed = StreamFrameAt(d, *StartAnchorTime(d.SampleRate, options));
    if (!landed) return std::nullopt;
    frame = *landed;
  } else if (options.startFrame) {
    frame = StartAnchorFrame(options);
  }
  // The stream's position is 32 bits: a start past them is past the end of
  // any sound, where the stream would land somewhere wrapped around.
  const uint64_t byte = uint64_t{static_cast<uint32_t>(int32_t{d.BytesPerFrame})} * frame;
  // With 4-byte frames, frame 1073741824 gives byte 4294967296, one too many for 32 bits. The
  // second test looks at the frame asked for, because StartAnchorFrame has already clamped the one
  // multiplied here; with frames of 0 bytes every start is byte 0 and none is refused for its
  // size.
  if (byte + uint32_t{d.DataPosition} > UINT32_MAX ||
      (options.startFrame && *options.startFrame > UINT32_MAX && int32_t{d.BytesPerFrame} != 0))
    return std::nullopt;
  return static_cast<uint32_t>(byte);
}

TrimPlan TrimFor(const SoundDescription& d, const DecodeOptions& options) {
  TrimPlan plan;
  const bool starts = options.startSeconds || options.startFrame;
  const bool ends = options.endSeconds || options.durationSeconds;
  if ((!starts && !ends) || options.mode == DecodeMode::WholeFile) return plan;
  const uint64_t frameBytes = ReceivedFrameBytes(d, options);
  // The plan returned with a refusal has no skip and no limit.
  if (frameBytes == 0) {
    plan.refusal = "its " + std::to_string(uint32_t{d.BitsPerSample}) +
                   "-bit samples have no frames of whole bytes to cut at with --plain; "
                   "decode them instead";
    return plan;
  }
  const uint64_t start = StartFrame(d, options);
  // The anchor cannot move through frames without a byte size, so the sound arrives from its
  // beginning: a start at frame 1000 of decoded stereo skips 4000 bytes. Otherwise the anchor has
  // already passed them, and skipping here would cut twice.
  if (starts && int32_t{d.BytesPerFrame} == 0) plan.skip = start * frameBytes;
  // A start the stream cannot place is past the end: nothing of what it
  // delivers belongs to the output.
  if (starts && !StartByte(d, options)) {
    // A limit of 0 lets nothing through, while an unset limit lets everything through.
    plan.limit = 0;
    return plan;
  }
  std::optional<uint64_t> frames;
  if (options.durationSeconds) frames = FramesAt(d, *options.durationSeconds);
  // An end that converts to a frame takes precedence over a duration. One before the start gives 0
  // frames, where the unsigned subtraction would wrap.
  if (options.endSeconds)
    if (const auto end = FramesAt(d, *options.endSeconds)) frames = *end > start ? *end - start : 0;
  if (frames) plan.limit = *frames * frameBytes;
  return plan;
}

WavLayout LayoutFor(const SoundDescription& d, const DecodeOptions& options, uint64_t fileBytes,
                    uint32_t dataPosition, uint16_t formatTag) {
  WavLayout layout;
  layout.channels = static_cast<uint16_t>(uint32_t{d.Channels});
  layout.sampleRate = d.SampleRate;
  const uint32_t size = d.DataSize;
  // A start that cannot be placed counts as the end of the data, which leaves nothing remaining.
  const uint32_t start = StartByte(d, options).value_or(size);
  uint64_t remaining = start > size ? 0 : size - start;
  const uint64_t from = uint64_t{dataPosition} + start;
  // With 1000 data bytes at position 44 and a start at 200, 800 remain; a file of 844 bytes holds
  // only 600 from position 244, so 600 it is.
  remaining = std::min(remaining, fileBytes > from ? fileBytes - from : 0);
  const uint32_t bits = d.BitsPerSample;
  switch (options.mode) {
    case DecodeMode::WholeFile:
      layout.form = SampleForm::WholeFile;
      layout.expectedBytes = fileBytes;
      return layout;
    case DecodeMode::Plain:
      layout.form = bits == 8 ? SampleForm::Signed8 : SampleForm::BigEndian16;
      layout.expectedBytes = bits == 8 ? remaining : remaining & ~uint64_t{1};
      // A compressed codec's bytes are that codec's, and say so.
      if (formatTag != kTagPcm && formatTag != 0) {
        layout.formatTag = formatTag;
        layout.bitsPerSample = static_cast<uint16_t>(bits);
      }
      break;
    // 100 bytes of 4-bit samples give 100 * 16 / 4 = 400 bytes. A depth of 0, which cannot be
    // divided by, or above 16 leaves the count as it is.
    case DecodeMode::Decoded:
      layout.form = SampleForm::BigEndian16;
      // Whole 16-bit samples: the decoder keeps back a lone last byte.
      layout.expectedBytes = bits == 0 || bits > 16 ? remaining : (remaining * 16 / bits) & ~uint64_t{1};
      break;
  }
  const TrimPlan trim = TrimFor(d, options);
  // The skip goes first because the limit counts from after it; the min keeps a skip longer than
  // the sound from wrapping below 0.
  layout.expectedBytes -= std::min(layout.expectedBytes, trim.skip);
  if (trim.limit) layout.expectedBytes = std::min(layout.expectedBytes, *trim.limit);
  return layout;
}

std::optional<Truncation> TruncationOf(const SoundDescription& d, uint64_t fileBytes,
                                       uint32_t dataPosition) {
  const uint64_t announced = uint32_t{d.DataSize};
  const uint64_t held =
      std::min(announced, fileBytes > dataPosition ? fileBytes - dataPosition : 0);
  // Also returns when 0 bytes are announced, so the division by announced below never meets 0.
  if (held >= announced) return std::nullopt;
  Truncation t;
  t.announcedBytes = announced;
  t.heldBytes = held;
  const uint32_t rate = d.SampleRate;
  const double frames = static_cast<double>(int32_t{d.FrameCount});
  if (rate != 0) {
    t.announcedSeconds = frames / rate;
    // Time is taken in proportion to bytes: 250 of 1000 bytes of a 4-second sound are 1 second.
    t.heldSeconds = frames * static_cast<double>(held) / static_cast<double>(announced) / rate;
  }
  return t;
}

}  // namespace zel::tool
