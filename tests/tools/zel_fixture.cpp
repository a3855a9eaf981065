// Writes the input files the zelhost tests need and no sample is: a file of a
// codec the library does not know, and a file cut short inside its data.
//
//   zel_fixture unknown-codec OUT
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
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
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
  if (args.size() == 4 && args[0] == "cut") {
    std::vector<uint8_t> bytes = Read(args[1]);
    const size_t keep = std::strtoul(args[2].c_str(), nullptr, 10);
    if (bytes.size() < keep) return 1;
    bytes.resize(keep);
    return Write(args[3], bytes) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: zel_fixture unknown-codec OUT | cut IN BYTES OUT\n");
  return 2;
}
