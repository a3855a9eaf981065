/*
 * Reads and writes whole WAV files in memory. ReadWaveFile loads a file and hands its bytes to
 * ParseWave, which walks the chunks to the sound; WriteWaveFile goes the other way through
 * SerializeWave, which puts WaveHeader's bytes before the data. Fields are put together byte by
 * byte in little-endian order, so the machine's own order does not matter. Failures come out as
 * WaveError.
 */
#include "platform/codec/wav_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/codec/catalogue.h"

namespace zel::codec {
namespace {

constexpr uint16_t kFormatTagExtensible = 0xFFFE;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// No bounds are checked here: the caller makes sure that at + 1 lies inside the span.
uint16_t Get16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Get32(std::span<const uint8_t> bytes, size_t at) {
  return Get16(bytes, at) | static_cast<uint32_t>(Get16(bytes, at + 2)) << 16;
}

}  // namespace

WaveFormat ParseFormatChunk(std::span<const uint8_t> chunk) {
  if (chunk.size() < 16) throw WaveError("\"fmt \" chunk shorter than 16 bytes");
  WaveFormat format{Get16(chunk, 0), Get16(chunk, 2), Get32(chunk, 4), Get32(chunk, 8),
                    Get16(chunk, 12), Get16(chunk, 14), {}};
  if (chunk.size() >= 18) {
    const auto extra = chunk.subspan(18);
    const size_t size = Get16(chunk, 16);
    // cbSize may not claim more than the chunk holds; bytes beyond what it claims are dropped.
    if (size > extra.size()) throw WaveError("\"fmt \" chunk shorter than its cbSize");
    format.codecBytes.assign(extra.begin(), extra.begin() + static_cast<ptrdiff_t>(size));
  }
  return format;
}

uint16_t CodingTag(const WaveFormat& format) {
  // The sub-format GUID starts with the tag it stands for, after the valid
  // bits and the channel mask.
  if (format.formatTag == kFormatTagExtensible && format.codecBytes.size() >= 22)
    return Get16(format.codecBytes, 6);
  // An extensible format with fewer than 22 codec bytes (2 of valid bits, 4 of mask, 16 of GUID)
  // keeps its own tag, 0xFFFE.
  return format.formatTag;
}

std::vector<uint8_t> WaveHeader(const WaveFormat& format, uint64_t dataBytes) {
  const bool withCbSize = format.formatTag != kFormatTagPcm || !format.codecBytes.empty();
  const uint32_t fmtSize = withCbSize ? 18 + static_cast<uint32_t>(format.codecBytes.size()) : 16;
  const uint32_t fmtPad = fmtSize & 1;
  const uint32_t data = static_cast<uint32_t>(dataBytes), dataPad = data & 1;
  std::vector<uint8_t> out;
  out.reserve(46 + format.codecBytes.size());
  Put32(out, FourCc("RIFF"));
  // The RIFF size counts all that follows it, pad bytes too. Plain PCM with 101 data bytes gives 4
  // + 8 + 16 + 8 + 101 + 1 = 138, while the data chunk's own size stays 101.
  Put32(out, 4 + 8 + fmtSize + fmtPad + 8 + data + dataPad);
  Put32(out, FourCc("WAVE"));
  Put32(out, FourCc("fmt "));
  Put32(out, fmtSize);
  Put16(out, format.formatTag);
  Put16(out, format.channels);
  Put32(out, format.sampleRate);
  Put32(out, format.avgBytesPerSec);
  Put16(out, format.blockAlign);
  Put16(out, format.bitsPerSample);
  if (withCbSize) {
    Put16(out, static_cast<uint32_t>(format.codecBytes.size()));
    out.insert(out.end(), format.codecBytes.begin(), format.codecBytes.end());
  }
  if (fmtPad) out.push_back(0);
  Put32(out, FourCc("data"));
  Put32(out, data);
  return out;
}

std::vector<uint8_t> SerializeWave(const WaveFormat& format, std::span<const uint8_t> data) {
  std::vector<uint8_t> out = WaveHeader(format, data.size());
  out.insert(out.end(), data.begin(), data.end());
  // WaveHeader has already counted this byte in the RIFF size.
  if (data.size() & 1) out.push_back(0);
  return out;
}

WaveFile ParseWave(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || Get32(bytes, 0) != FourCc("RIFF") || Get32(bytes, 8) != FourCc("WAVE"))
    throw WaveError("not a RIFF/WAVE file");
  WaveFile file;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t id = Get32(bytes, at);
    // The loop condition leaves at least 8 bytes after at, so the subtraction cannot wrap.
    const size_t size = std::min<size_t>(Get32(bytes, at + 4), bytes.size() - at - 8);
    const auto body = bytes.subspan(at + 8, size);
    if (id == FourCc("fmt ")) {
      // A further "fmt " chunk before the data replaces the earlier one.
      file.format = ParseFormatChunk(body);
      haveFormat = true;
    } else if (id == FourCc("data")) {
      if (!haveFormat) throw WaveError("\"data\" chunk before \"fmt \"");
      file.data.assign(body.begin(), body.end());
      // The walk ends at the first "data" chunk, so later chunks are not looked at.
      return file;
    }
    at += 8 + size + (size & 1);
  }
  throw WaveError(haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

WaveFile ReadWaveFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WaveError("cannot open " + path.string());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return ParseWave(bytes);
  } catch (const WaveError& error) {
    throw WaveError(path.string() + ": " + error.what());
  }
}

void WriteWaveFile(const std::filesystem::path& path, const WaveFormat& format,
                   std::span<const uint8_t> data) {
  const std::vector<uint8_t> bytes = SerializeWave(format, data);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Small writes may sit in the stream's buffer, so success is known only after the flush. A file
  // that could not be opened is reported here too.
  if (!out.flush()) throw WaveError("cannot write " + path.string());
}

}  // namespace zel::codec
