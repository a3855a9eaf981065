// Writes the WAV inputs the zelhost encode and info tests need: PCM of every
// coding encode reads, with the extremes where rounding and clipping show,
// and files that are not what they seem.
//
//   wav_fixture CODING CHANNELS FRAMES OUT [extensible] [streamed] [rate0]
//               [rate=N] [data=N] [riff=N] [rf64] [w64] [bext=N] [claim=N]
//       CODING u8, s16, s24, s32, f32, f64, alaw or ulaw; streamed: the
//       sizes a writer that cannot seek leaves (a data chunk that claims
//       2 GB); rate0: a sample rate of 0; rate=N: that rate (else 8000);
//       data=N, riff=N: those sizes in the headers (hex with 0x); rf64: an
//       RF64 file, sizes in "ds64"; w64: a Wave64 file; bext=N: a chunk of
//       N bytes before "fmt ", claim=N: that chunk's size field;
//       ds64riff=N, ds64data=N: those sizes in "ds64"; list: a "LIST" chunk
//       after the data; cbsize: an 18-byte "fmt " (cbSize 0); align=N,
//       avg=N: that block align, that byte rate in "fmt "; fmt-in-capitals:
//       the "fmt " chunk named "FMT "; size=N: the file made N bytes long,
//       the rest a hole (zeros that take no room)
//   wav_fixture riff-form FORM OUT a RIFF file of another form (RIFX,
//                                 AIFF: the opening of those files)
//   wav_fixture mp3 OUT            the start of an MP3 file, ID3 tag and all
//   wav_fixture mp3-in-wav OUT     a WAV whose data is MPEG Layer 3 (tag 0x55)
//   wav_fixture flac OUT           the start of a FLAC file
//   wav_fixture random BYTES OUT   bytes of no format
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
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

// Makes the file this long by writing its last byte: the bytes between are
// a hole, zeros that take no room, so a test can have a file of gigabytes.
bool Extend(const std::string& path, uint64_t size) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return false;
#if defined(_WIN32)
  const bool placed = _fseeki64(file, static_cast<__int64>(size - 1), SEEK_SET) == 0;
#else
  const bool placed = fseeko(file, static_cast<off_t>(size - 1), SEEK_SET) == 0;
#endif
  const bool written = placed && std::fputc(0, file) == 0;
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
constexpr Coding kCodings[] = {{"u8", 1, 1},  {"s16", 1, 2}, {"s24", 1, 3},  {"s32", 1, 4},
                               {"f32", 3, 4}, {"f64", 3, 8}, {"alaw", 6, 1}, {"ulaw", 7, 1}};

// One sample: the extremes and the halfway points first, then noise over the
// whole range (floats a little past full scale).
void Sample(Bytes& out, const Coding& c, size_t index, Random& random) {
  if (c.tag == 6 || c.tag == 7) {  // every code, then noise
    out.push_back(static_cast<uint8_t>(index < 256 ? index : random.Next()));
    return;
  }
  if (c.tag == 3 && c.bytes == 8) {
    static const double kEdges[] = {1.0, -1.0, 0.0, 1.5, -2.0, 0.5 / 32768, -0.5 / 32768, 1.5 / 32768,
                                    0.49999 / 32768, 0.50001 / 32768};
    double value = index < std::size(kEdges) ? kEdges[index]
                                             : (static_cast<double>(random.Next()) / 4294967296.0 * 2.2 - 1.1);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(out, bits, 8);
    return;
  }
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

// How the file around the sound is laid out.
struct Layout {
  bool extensible = false;
  std::optional<uint32_t> data;  // the data size to give, else the real one
  std::optional<uint32_t> riff;
  bool rf64 = false;
  bool w64 = false;
  size_t bext = 0;
  std::optional<uint32_t> bextClaim;  // the size the bext chunk gives
  std::optional<uint64_t> ds64Riff, ds64Data;
  bool list = false;
  bool cbSize = false;
  std::optional<uint16_t> align;
  std::optional<uint32_t> avg;
  bool upperFmt = false;  // "FMT ": a name no reader takes for "fmt "
  std::optional<uint64_t> fileSize;  // the file made this long, sparse
};

Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bytesPerSample, const Layout& layout);

// Wave64: GUIDs for names, 64-bit sizes that count their own 24 bytes,
// chunks on 8-byte bounds.
Bytes Wave64(const Bytes& fmt, const Bytes& data) {
  const uint8_t tail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
  const uint8_t riff[16] = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
  Bytes out(std::begin(riff), std::end(riff));
  auto chunk = [&](const char* id, const Bytes& body) {
    PutId(out, id);
    out.insert(out.end(), std::begin(tail), std::end(tail));
    Put(out, 24 + body.size(), 8);
    out.insert(out.end(), body.begin(), body.end());
    out.resize(out.size() + (8 - body.size() % 8) % 8, 0);
  };
  Put(out, 0, 8);
  PutId(out, "wave");
  out.insert(out.end(), std::begin(tail), std::end(tail));
  chunk("fmt ", fmt);
  chunk("data", data);
  for (size_t i = 0; i < 8; ++i) out[16 + i] = static_cast<uint8_t>(uint64_t{out.size()} >> (8 * i));
  return out;
}

Bytes Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bytesPerSample, const Bytes& data,
          const Layout& layout) {
  const Bytes fmt = Fmt(tag, channels, rate, bytesPerSample, layout);
  if (layout.w64) return Wave64(fmt, data);
  Bytes out;
  PutId(out, layout.rf64 ? "RF64" : "RIFF");
  const size_t riffAt = out.size();
  Put(out, 0, 4);
  PutId(out, "WAVE");
  if (layout.rf64) {
    PutId(out, "ds64");
    Put(out, 28, 4);
    Put(out, 0, 8);  // the RIFF size, set below
    Put(out, layout.ds64Data.value_or(data.size()), 8);
    Put(out, data.size() / (channels * bytesPerSample), 8);
    Put(out, 0, 4);
  }
  if (layout.bext > 0) {
    PutId(out, "bext");
    Put(out, layout.bextClaim.value_or(static_cast<uint32_t>(layout.bext)), 4);
    out.resize(out.size() + layout.bext + (layout.bext & 1), 0);
  }
  PutId(out, layout.upperFmt ? "FMT " : "fmt ");
  Put(out, fmt.size(), 4);
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutId(out, "data");
  Put(out, layout.rf64 ? 0xFFFFFFFFu : layout.data.value_or(static_cast<uint32_t>(data.size())), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  if (layout.list) {
    // An INFO list naming the software, as sox and ffmpeg write one.
    PutId(out, "LIST");
    Put(out, 22, 4);
    PutId(out, "INFO");
    PutId(out, "ISFT");
    Put(out, 10, 4);
    const char name[10] = "wav_fixt";
    out.insert(out.end(), name, name + 10);
  }
  const uint64_t riff = out.size() - 8;
  const uint32_t given = layout.rf64 ? 0xFFFFFFFFu : layout.riff.value_or(static_cast<uint32_t>(riff));
  for (size_t i = 0; i < 4; ++i) out[riffAt + i] = static_cast<uint8_t>(given >> (8 * i));
  if (layout.rf64)
    for (size_t i = 0; i < 8; ++i) out[20 + i] = static_cast<uint8_t>(layout.ds64Riff.value_or(riff) >> (8 * i));
  return out;
}

Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bytesPerSample, const Layout& layout) {
  const bool extensible = layout.extensible;
  const uint16_t align = layout.align.value_or(static_cast<uint16_t>(channels * bytesPerSample));
  Bytes fmt;
  Put(fmt, extensible ? 0xFFFE : tag, 2);
  Put(fmt, channels, 2);
  Put(fmt, rate, 4);
  Put(fmt, layout.avg.value_or(static_cast<uint32_t>(uint64_t{rate} * align)), 4);
  Put(fmt, align, 2);
  Put(fmt, 8u * bytesPerSample, 2);
  if (layout.cbSize && !extensible) Put(fmt, 0, 2);
  if (extensible) {
    Put(fmt, 22, 2);
    Put(fmt, 8u * bytesPerSample, 2);
    Put(fmt, channels == 2 ? 3 : 4, 4);
    Put(fmt, tag, 2);
    const uint8_t guidTail[] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), std::begin(guidTail), std::end(guidTail));
  }
  return fmt;
}

int Pcm(const std::vector<std::string>& args) {
  const Coding* coding = nullptr;
  for (const Coding& c : kCodings)
    if (args[0] == c.name) coding = &c;
  if (coding == nullptr) return 2;
  const auto channels = static_cast<uint16_t>(std::strtoul(args[1].c_str(), nullptr, 10));
  const size_t frames = std::strtoul(args[2].c_str(), nullptr, 10);
  Layout layout;
  uint32_t rate = 8000;
  auto number = [](const std::string& arg) {
    return static_cast<uint32_t>(std::strtoul(arg.substr(arg.find('=') + 1).c_str(), nullptr, 0));
  };
  for (size_t i = 4; i < args.size(); ++i) {
    const std::string& arg = args[i];
    layout.extensible |= arg == "extensible";
    layout.rf64 |= arg == "rf64";
    layout.w64 |= arg == "w64";
    if (arg == "streamed") {
      layout.data = 0x7FFFEFFFu;
      layout.riff = 0xFFFFFFFFu;
    }
    if (arg == "rate0") rate = 0;
    if (arg.rfind("rate=", 0) == 0) rate = number(arg);
    if (arg.rfind("data=", 0) == 0) layout.data = number(arg);
    if (arg.rfind("riff=", 0) == 0) layout.riff = number(arg);
    if (arg.rfind("bext=", 0) == 0) layout.bext = number(arg);
    if (arg.rfind("claim=", 0) == 0) layout.bextClaim = number(arg);
    auto wide = [](const std::string& text) {
      return static_cast<uint64_t>(std::strtoull(text.substr(text.find('=') + 1).c_str(), nullptr, 0));
    };
    if (arg.rfind("ds64riff=", 0) == 0) layout.ds64Riff = wide(arg);
    if (arg.rfind("ds64data=", 0) == 0) layout.ds64Data = wide(arg);
    if (arg.rfind("align=", 0) == 0) layout.align = static_cast<uint16_t>(number(arg));
    if (arg.rfind("avg=", 0) == 0) layout.avg = number(arg);
    layout.list |= arg == "list";
    layout.cbSize |= arg == "cbsize";
    layout.upperFmt |= arg == "fmt-in-capitals";
    if (arg.rfind("size=", 0) == 0) layout.fileSize = wide(arg);
  }
  Random random;
  Bytes data;
  for (size_t i = 0; i < frames * channels; ++i) Sample(data, *coding, i, random);
  if (!Write(args[3], Wav(coding->tag, channels, rate, coding->bytes, data, layout))) return 1;
  return !layout.fileSize || Extend(args[3], *layout.fileSize) ? 0 : 1;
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
  if (args.size() == 2 && args[0] == "flac") {
    // The marker, then a last STREAMINFO block of 34 bytes, then frames.
    Bytes bytes = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    bytes.resize(bytes.size() + 34 + 400, 0);
    return Write(args[1], bytes) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "mp3-in-wav") {
    Bytes wav = Wav(0x55, 1, 8000, 1, Bytes(1000, 0x55), Layout{});
    return Write(args[1], wav) ? 0 : 1;
  }
  if (args.size() == 3 && args[0] == "riff-form") {
    Bytes bytes;
    if (args[1] == "RIFX") {
      PutId(bytes, "RIFX");
      bytes.insert(bytes.end(), {0, 0, 0, 40});
      PutId(bytes, "WAVE");
    } else {
      PutId(bytes, "FORM");
      bytes.insert(bytes.end(), {0, 0, 0, 40});
      PutId(bytes, "AIFF");
    }
    bytes.resize(52, 0);
    return Write(args[2], bytes) ? 0 : 1;
  }
  if (args.size() == 3 && args[0] == "random") {
    Random random;
    Bytes bytes(std::strtoul(args[1].c_str(), nullptr, 10));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Next());
    return Write(args[2], bytes) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: wav_fixture CODING CHANNELS FRAMES OUT [extensible] [streamed] [rate0]\n"
               "                   [rate=N] [data=N] [riff=N] [rf64] [w64] [bext=N] [claim=N]\n"
               "                   [ds64riff=N] [ds64data=N] [list] [cbsize] [align=N] [avg=N]\n"
               "                   [fmt-in-capitals] [size=N]\n"
               "       wav_fixture mp3 OUT | mp3-in-wav OUT | flac OUT | random BYTES OUT | riff-form RIFX|AIFF OUT\n");
  return 2;
}
