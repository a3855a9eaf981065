#include "report.h"

#include <cstdio>

#include "platform/host/host_results.h"
#include "platform/host/sink.h"

namespace zel::tool {
namespace {

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string ResultText(Result r) {
  const std::string value = Hex(r);
  const std::string name = host::FormatResult(r);
  return name == value ? value : name + " (" + value + ")";
}

std::vector<Field> DescriptionFields(const InstanceRecord& instance, uint16_t formatTag) {
  const SoundDescription& d = instance.Description;
  auto n = [](auto v) { return std::to_string(v); };
  char seconds[32];
  const uint32_t rate = d.SampleRate;
  std::snprintf(seconds, sizeof seconds, "%.3f",
                rate == 0 ? 0.0 : static_cast<double>(int32_t{d.FrameCount}) / rate);
  return {
      {"format_tag", n(formatTag), true},
      {"channels", n(uint32_t{d.Channels}), true},
      {"sample_rate", n(rate), true},
      {"avg_bytes_per_sec", n(uint32_t{d.AvgBytesPerSec}), true},
      {"bits_per_sample", n(uint32_t{d.BitsPerSample}), true},
      {"bytes_per_sample", n(int32_t{d.BytesPerSample}), true},
      {"bytes_per_frame", n(int32_t{d.BytesPerFrame}), true},
      {"data_position", n(uint32_t{d.DataPosition}), true},
      {"data_size", n(uint32_t{d.DataSize}), true},
      {"end_position", n(uint32_t{d.EndPosition}), true},
      {"frame_count", n(int32_t{d.FrameCount}), true},
      {"codec_id", Hex(instance.CodecId), false},
      {"codec_block_size", n(instance.CodecBlockSize), true},
      {"duration_seconds", seconds, true},
  };
}

std::string KeyValueLines(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) out += f.key + ": " + f.value + "\n";
  return out;
}

std::string JsonObject(const std::vector<Field>& fields) {
  std::string out = "{";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ", ";
    out += JsonString(fields[i].key) + ": " +
           (fields[i].numeric ? fields[i].value : JsonString(fields[i].value));
  }
  return out + "}\n";
}

}  // namespace zel::tool
