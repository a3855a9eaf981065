// Writes the WAV inputs the zelhost encode and info tests need: PCM of every
// coding encode reads, with the extremes where rounding and clipping show,
// and files that are not what they seem.
//
//   wav_fixture CODING CHANNELS FRAMES OUT [extensible] [streamed] [rate0]
//       CODING u8, s16, s24, s32 or f32; streamed: the sizes a writer that
//       cannot seek leaves (a data chunk that claims 2 GB); rate0: a sample
//       rate of 0
//   wav_fixture mp3 OUT            the start of an MP3 file, ID3 tag and all
//   wav_fixture mp3-in-wav OUT     a WAV whose data is MPEG Layer 3 (tag 0x55)
//   wav_fixture random BYTES OUT   bytes of no format
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

bool Write(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// A small deterministic generator: the same file on every machine.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15u;
  uint32_t Next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>(state >> 32);
  }
};

struct Coding {
  const char* name;
  uint16_t tag;
  uint16_t bytes;
};
constexpr Coding kCodings[] = {{"u8", 1, 1}, {"s16", 1, 2}, {"s24", 1, 3}, {"s32", 1, 4}, {"f32", 3, 4}};

// One sample: the extremes and the halfway points first, then noise over the
// whole range (floats a little past full scale).
void Sample(Bytes& out, const Coding& c, size_t index, Random& random) {
  if (c.tag == 3) {
    static const float kEdges[] = {1.0f, -1.0f, 0.0f, 1.5f, -2.0f, 0.5f / 32768, -0.5f / 32768, 1.5f / 32768};
    float value = index < std::size(kEdges) ? kEdges[index]
                                            : (static_cast<float>(random.Next()) / 4294967296.0f * 2.2f - 1.1f);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(out, bits, 4);
    return;
  }
  const unsigned width = 8u * c.bytes;
  const uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
  const uint64_t top = 1ull << (width - 1);
  const uint64_t half = width > 16 ? 1ull << (width - 17) : 0;
  const uint64_t edges[] = {top, top - 1, 0, mask, 1, half, (0 - half) & mask, (3 * half) & mask};
  uint64_t value = index < std::size(edges) ? edges[index] : (uint64_t{random.Next()} << 32 | random.Next()) & mask;
  if (c.tag == 1 && c.bytes == 1) value ^= 0x80;  // 8-bit samples are unsigned
  Put(out, value, c.bytes);
}

Bytes Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bytesPerSample, const Bytes& data,
          bool extensible, uint32_t declaredData) {
  const uint16_t align = static_cast<uint16_t>(channels * bytesPerSample);
  Bytes fmt;
  Put(fmt, extensible ? 0xFFFE : tag, 2);
  Put(fmt, channels, 2);
  Put(fmt, rate, 4);
  Put(fmt, uint64_t{rate} * align, 4);
  Put(fmt, align, 2);
  Put(fmt, 8u * bytesPerSample, 2);
  if (extensible) {
    Put(fmt, 22, 2);
    Put(fmt, 8u * bytesPerSample, 2);
    Put(fmt, channels == 2 ? 3 : 4, 4);
    Put(fmt, tag, 2);
    const uint8_t guidTail[] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), std::begin(guidTail), std::end(guidTail));
  }
  Bytes out;
  PutId(out, "RIFF");
  Put(out, declaredData == 0 ? 4 + 8 + fmt.size() + 8 + data.size() + (data.size() & 1) : 0xFFFFFFFFu, 4);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put(out, fmt.size(), 4);
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutId(out, "data");
  Put(out, declaredData == 0 ? data.size() : declaredData, 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

int Pcm(const std::vector<std::string>& args) {
  const Coding* coding = nullptr;
  for (const Coding& c : kCodings)
    if (args[0] == c.name) coding = &c;
  if (coding == nullptr) return 2;
  const auto channels = static_cast<uint16_t>(std::strtoul(args[1].c_str(), nullptr, 10));
  const size_t frames = std::strtoul(args[2].c_str(), nullptr, 10);
  bool extensible = false, streamed = false, rate0 = false;
  for (size_t i = 4; i < args.size(); ++i) {
    extensible |= args[i] == "extensible";
    streamed |= args[i] == "streamed";
    rate0 |= args[i] == "rate0";
  }
  Random random;
  Bytes data;
  for (size_t i = 0; i < frames * channels; ++i) Sample(data, *coding, i, random);
  return Write(args[3], Wav(coding->tag, channels, rate0 ? 0 : 8000, coding->bytes, data, extensible,
                            streamed ? 0x7FFFEFFFu : 0))
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 4) return Pcm(args);
  if (args.size() == 2 && args[0] == "mp3") {
    Bytes bytes = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    for (int frame = 0; frame < 8; ++frame) {
      const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64};
      bytes.insert(bytes.end(), std::begin(header), std::end(header));
      bytes.resize(bytes.size() + 413, 0x55);
    }
    return Write(args[1], bytes) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "mp3-in-wav") {
    Bytes wav = Wav(0x55, 1, 8000, 1, Bytes(1000, 0x55), false, 0);
    return Write(args[1], wav) ? 0 : 1;
  }
  if (args.size() == 3 && args[0] == "random") {
    Random random;
    Bytes bytes(std::strtoul(args[1].c_str(), nullptr, 10));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Next());
    return Write(args[2], bytes) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: wav_fixture CODING CHANNELS FRAMES OUT [extensible] [streamed] [rate0]\n"
               "       wav_fixture mp3 OUT | mp3-in-wav OUT | random BYTES OUT\n");
  return 2;
}
