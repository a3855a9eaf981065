// Writes the input files the zelhost tests need and no sample is.
//
//   zel_fixture unknown-codec OUT     a file of a codec the library does not know
//   zel_fixture rate-zero OUT         16-bit PCM at a sample rate of 0
//   zel_fixture silence BYTES OUT     16-bit PCM of BYTES bytes of silence
//   zel_fixture empty OUT             no byte at all
//   zel_fixture noise OUT             bytes of no format
//   zel_fixture mp3 OUT               the opening of an MP3 file
//   zel_fixture cut IN BYTES OUT      the first BYTES bytes of IN
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/riff_builder.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "unknown-codec") {
    zel::testing::RiffBuilder::Format format;
    format.tag = 0x2222;  // no codec of the catalogue
    return Write(args[1], zel::testing::CanonicalFile(format, std::vector<uint8_t>(4000, 0x55))) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "rate-zero") {
    zel::testing::RiffBuilder::Format format;
    format.rate = 0;
    format.avgBytesPerSec = 0;
    return Write(args[1], zel::testing::CanonicalFile(format, std::vector<uint8_t>(4000, 0))) ? 0 : 1;
  }
  if (args.size() == 3 && args[0] == "silence") {
    const size_t bytes = std::strtoul(args[1].c_str(), nullptr, 10);
    return Write(args[2], zel::testing::CanonicalFile({}, std::vector<uint8_t>(bytes, 0))) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "empty") return Write(args[1], {}) ? 0 : 1;
  if (args.size() == 2 && args[0] == "noise") {
    std::vector<uint8_t> bytes(3000);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    return Write(args[1], bytes) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "mp3") {
    std::vector<uint8_t> bytes = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    for (int frame = 0; frame < 20; ++frame) {
      const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64};
      bytes.insert(bytes.end(), header, header + 4);
      bytes.resize(bytes.size() + 413, 0);
    }
    return Write(args[1], bytes) ? 0 : 1;
  }
  if (args.size() == 4 && args[0] == "cut") {
    std::vector<uint8_t> bytes = Read(args[1]);
    const size_t keep = std::strtoul(args[2].c_str(), nullptr, 10);
    if (bytes.size() < keep) return 1;
    bytes.resize(keep);
    return Write(args[3], bytes) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: zel_fixture unknown-codec|rate-zero|empty|noise|mp3 OUT | silence BYTES OUT"
               " | cut IN BYTES OUT\n");
  return 2;
}
