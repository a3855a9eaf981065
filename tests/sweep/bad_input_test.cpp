// Files that trusted WAV readers have choked on, through whole imports of
// every kind: each ends with a result and the host's books balanced. With
// ZEL_FUZZ_SEEDS=FOLDER set, the files are also written there as seeds of
// the import fuzzer (scripts/make-fuzz-corpus does that).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/riff_builder.h"
#include "whole_import.h"

namespace zel {
namespace {

using testing::Kind;
using testing::RiffBuilder;
using Bytes = std::vector<uint8_t>;
using Format = RiffBuilder::Format;

Bytes Samples(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 7);
  return bytes;
}

Format With(void (*change)(Format&)) {
  Format f;
  change(f);
  return f;
}

struct BadFile {
  std::string name;
  Bytes bytes;
};

std::vector<BadFile> BadFiles() {
  std::vector<BadFile> files;
  const Format pcm;
  const Bytes data = Samples(600);
  const Bytes canonical = testing::CanonicalFile(pcm, data);
  auto add = [&](std::string name, Bytes bytes) { files.push_back({std::move(name), std::move(bytes)}); };

  // Chunk sizes that wrap the 32-bit position or run past the file.
  add("chunk wraps onto itself", RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFF8, 0).Fmt(pcm).Data(data).Bytes());
  add("chunk wraps past 2^32", RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFFF, 4).Fmt(pcm).Data(data).Bytes());
  add("chunk past the file", RiffBuilder().Riff().Fmt(pcm).Chunk("LIST", 5000, 10).Bytes());
  {
    RiffBuilder many;
    many.Riff();
    for (int i = 0; i < 100000; ++i) many.Chunk("JUNK", 0, 0);
    add("100000 empty chunks", many.Fmt(pcm).Data(data).Bytes());
  }
  // "fmt " sizes 0 to 17, and one that runs past everything.
  for (uint32_t size = 0; size <= 17; ++size)
    add("fmt of " + std::to_string(size) + " bytes", RiffBuilder().Riff().Fmt(pcm, size).Data(data).Bytes());
  add("fmt of 0xFFFFFFFF bytes", RiffBuilder().Riff().Fmt(pcm, 0xFFFFFFFF).Data(data).Bytes());
  // cbSize against the chunk's length.
  add("cbSize 0 in 20", RiffBuilder().Riff().Fmt(pcm, 20, 0, {1, 2}).Data(data).Bytes());
  add("cbSize 0 in 40", RiffBuilder().Riff().Fmt(pcm, 40, 0, Bytes(22, 3)).Data(data).Bytes());
  add("cbSize 257", RiffBuilder().Riff().Fmt(pcm, 18 + 257, 257, Bytes(257, 4)).Data(data).Bytes());
  add("cbSize 0xFFFF", RiffBuilder().Riff().Fmt(pcm, 20, 0xFFFF, {1, 2}).Data(data).Bytes());
  // Header fields at their edges.
  add("channels 0", testing::CanonicalFile(With([](Format& f) { f.channels = 0; }), data));
  add("channels 65535", testing::CanonicalFile(With([](Format& f) { f.channels = 65535; }), data));
  for (uint16_t bits : {0, 7, 33, 0xFFFF}) {
    Format f;
    f.bits = bits;
    add("bits " + std::to_string(bits), testing::CanonicalFile(f, data));
  }
  add("rate 0", testing::CanonicalFile(With([](Format& f) { f.rate = 0; }), data));
  add("rate 0xFFFFFFFF", testing::CanonicalFile(With([](Format& f) { f.rate = 0xFFFFFFFF; }), data));
  add("average bytes 0", testing::CanonicalFile(With([](Format& f) { f.avgBytesPerSec = 0; }), data));
  add("8-bit, average bytes 0",
      testing::CanonicalFile(With([](Format& f) { f.bits = 8; f.avgBytesPerSec = 0; }), data));
  add("speech codec at 0xFFFFFFFF Hz",
      testing::CanonicalFile(With([](Format& f) { f.tag = 0x5A45; f.bits = 4; f.rate = 0xFFFFFFFF; }), data));
  // "data" sizes.
  add("data of 0 bytes", testing::CanonicalFile(pcm, {}));
  add("data of 0xFFFFFFFF bytes", RiffBuilder().Riff().Fmt(pcm).Chunk("data", 0xFFFFFFFF, 0).Raw(data).Bytes());
  add("data larger than the file", RiffBuilder().Riff().Fmt(pcm).Chunk("data", 5000, 0).Raw(data).Bytes());
  add("speech data larger than the file",
      RiffBuilder().Riff().Fmt(With([](Format& f) { f.tag = 0x5A45; f.bits = 4; })).Chunk("data", 5000, 0).Raw(data).Bytes());
  add("two fmt chunks", RiffBuilder().Riff().Fmt(pcm).Fmt(With([](Format& f) { f.channels = 2; })).Data(data).Bytes());
  add("two data chunks", RiffBuilder().Riff().Fmt(pcm).Data(data).Data(Samples(9)).Bytes());
  add("odd-length 16-bit data", testing::CanonicalFile(pcm, Samples(601)));
  add("not RIFF", Samples(300));
  add("empty", {});
  // Cut inside every header field and inside the data.
  for (size_t cut = 1; cut < 46 + 8; ++cut)
    add("cut at " + std::to_string(cut), Bytes(canonical.begin(), canonical.begin() + cut));
  return files;
}

void WriteSeeds(const std::vector<BadFile>& files) {
  const char* folder = std::getenv("ZEL_FUZZ_SEEDS");
  if (folder == nullptr) return;
  // The fuzzer's four option bytes come first: decoded delivery, 512-byte
  // buffers, a time anchor.
  const Bytes options = {1, 0xFF, 0x01, 1};
  int n = 0;
  for (const BadFile& f : files) {
    std::ofstream out(std::string(folder) + "/bad-" + std::to_string(n++), std::ios::binary);
    out.write(reinterpret_cast<const char*>(options.data()), options.size());
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
  }
}

TEST(BadInputTest, EveryImportOfAMalformedFileEndsWithTheBooksBalanced) {
  const auto files = BadFiles();
  WriteSeeds(files);
  for (const BadFile& f : files) {
    for (Kind kind : {Kind::BlockPlain, Kind::BlockDecoded, Kind::BlockWholeFile, Kind::StreamPlain,
                      Kind::StreamDecodedAtAnchor}) {
      const auto outcome = testing::RunImport(kind, f.bytes);
      EXPECT_TRUE(outcome.books.empty()) << f.name << ", kind " << static_cast<int>(kind) << ":\n"
                                         << outcome.books;
    }
  }
}

// What the module makes of some of them, delivered plain in blocks.
TEST(BadInputTest, DeliversWhatTheFileHolds) {
  const Format pcm;
  const Bytes data = Samples(600);
  struct Case {
    const char* name;
    Bytes file;
    Result result;
    size_t delivered;
  } cases[] = {
      {"data larger than the file", RiffBuilder().Riff().Fmt(pcm).Chunk("data", 5000, 0).Raw(data).Bytes(), Ok, 600},
      {"data of 0 bytes", testing::CanonicalFile(pcm, {}), Ok, 0},
      // Whole samples only: the odd last byte is half a sample.
      {"odd-length 16-bit data", testing::CanonicalFile(pcm, Samples(601)), Ok, 600},
      {"second data chunk ignored", RiffBuilder().Riff().Fmt(pcm).Data(data).Data(Samples(9)).Bytes(), Ok, 600},
      {"chunk wraps onto itself", RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFF8, 0).Fmt(pcm).Data(data).Bytes(),
       ErrEndOfData, 0},
      {"not RIFF", Samples(300), ErrEndOfData, 0},
      {"fmt of 0xFFFFFFFF bytes", RiffBuilder().Riff().Fmt(pcm, 0xFFFFFFFF).Data(data).Bytes(), ErrEndOfData, 0},
  };
  for (const Case& c : cases) {
    const auto outcome = testing::RunImport(Kind::BlockPlain, c.file);
    EXPECT_EQ(outcome.result, c.result) << c.name;
    EXPECT_EQ(outcome.bytes.size(), c.delivered) << c.name;
    EXPECT_TRUE(outcome.books.empty()) << c.name << ":\n" << outcome.books;
  }
}

}  // namespace
}  // namespace zel
