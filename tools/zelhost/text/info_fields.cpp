/*
 * Works out sizes, frame counts and durations from a sound description, then lays them out as an
 * ordered list of fields for printing. InfoFields uses the same arithmetic twice, once for the
 * data size announced and once for the bytes the file holds.
 */
#include "tools/zelhost/text/info_fields.h"

#include <algorithm>

#include "tools/zelhost/input/input_facts.h"
#include "platform/codec/catalogue.h"
#include "tools/zelhost/text/text_fields.h"

namespace zel::tool {
namespace {

std::string CodecName(uint32_t codecId) {
  const codec::CatalogueEntry* entry = codec::FindById(codecId);
  return entry ? std::string(codec::CodecTitle(entry->kind)) : "unknown";
}

}  // namespace

HeldData HeldDataOf(const SoundDescription& d, uint64_t fileBytes, bool streamed) {
  const uint64_t announced = uint32_t{d.DataSize};
  // The inner minimum keeps the subtraction from wrapping when the data position lies past the end
  // of the file. With 1000 bytes, a position of 44 and 2000 announced, 956 are held and the sound
  // counts as truncated; a streamed input never does.
  const uint64_t after = fileBytes - std::min<uint64_t>(fileBytes, uint32_t{d.DataPosition});
  return {std::min(announced, after), !streamed && after < announced};
}

uint64_t FramesOf(const SoundDescription& d, uint64_t dataBytes) {
  const uint64_t frameBits = uint64_t{uint32_t{d.Channels}} * uint32_t{d.BitsPerSample};
  // A part of a frame at the end is dropped: for 16-bit stereo, 176402 bytes at 32 bits a frame
  // give 44100.
  return frameBits == 0 ? 0 : 8 * dataBytes / frameBits;
}

double SecondsOf(const SoundDescription& d, uint64_t dataBytes) {
  const uint32_t rate = d.SampleRate;
  const uint64_t frameBits = uint64_t{uint32_t{d.Channels}} * uint32_t{d.BitsPerSample};
  // Either zero would divide by zero below, so such a description lasts 0 seconds.
  if (rate == 0 || frameBits == 0) return 0.0;
  // Frames in proportion to the bytes: exact for every codec here, whose
  // frames take a fixed share of a byte or a fixed number of bytes.
  return 8.0 * static_cast<double>(dataBytes) / static_cast<double>(frameBits) / rate;
}

CodecFacts CodecOf(const std::string& path) {
  const auto format = HeadFormatOf(path);
  const codec::CatalogueEntry* entry =
      format ? codec::FindByFormat(format->formatTag, format->channels, format->bitsPerSample)
             : nullptr;
  // An unreadable head and a format absent from the catalogue both give default facts.
  return entry ? CodecFacts{entry->codecId, codec::BlockSize(*entry)} : CodecFacts{};
}

std::vector<Field> InfoFields(const std::string& path, const SoundDescription& d,
                              const CodecFacts& codec, uint16_t formatTag, const HeldData& held) {
  auto n = [](auto v) { return std::to_string(v); };
  const uint64_t frames = FramesOf(d, uint32_t{d.DataSize});
  // The last member decides JSON quoting: hexadecimal texts are quoted, while "truncated" is
  // marked numeric so that true or false stands bare.
  std::vector<Field> fields = {
      {"file", path, false},
      {"codec", CodecName(codec.codecId), false},
      {"format_tag", HexText(formatTag, 4), false},
      {"channels", n(uint32_t{d.Channels}), true},
      {"sample_rate", n(uint32_t{d.SampleRate}), true},
      {"avg_bytes_per_sec", n(uint32_t{d.AvgBytesPerSec}), true},
      {"bits_per_sample", n(uint32_t{d.BitsPerSample}), true},
      {"bytes_per_sample", n(int32_t{d.BytesPerSample}), true},
      {"bytes_per_frame", n(int32_t{d.BytesPerFrame}), true},
      {"data_position", n(uint32_t{d.DataPosition}), true},
      {"data_size", n(uint32_t{d.DataSize}), true},
      {"end_position", n(uint32_t{d.EndPosition}), true},
      {"frame_count", n(frames), true},
      {"codec_id", HexText(codec.codecId, 8), false},
      {"codec_block_size", n(codec.blockSize), true},
      {"duration_seconds", FixedText(SecondsOf(d, uint32_t{d.DataSize}), 3), true},
      {"truncated", held.truncated ? "true" : "false", true},
      {"held_data_size", n(held.bytes), true},
      {"held_duration_seconds", FixedText(SecondsOf(d, held.bytes), 3), true},
  };
  // The module's own count is 32 bits and signed: where it stops short of
  // what the file holds, both are shown.
  if (static_cast<uint64_t>(int64_t{int32_t{d.FrameCount}}) != frames) {
    // A negative module count widens to a huge unsigned number, so it differs too and is shown.
    // The search cannot miss, as the list above holds the key.
    const auto at = std::find_if(fields.begin(), fields.end(),
                                 [](const Field& f) { return f.key == "frame_count"; });
    fields.insert(at + 1, {"module_frame_count", n(int32_t{d.FrameCount}), true});
  }
  return fields;
}

}  // namespace zel::tool
