#include "export_table.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zel::validate {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian fields of a file held in memory; reads past the end give 0
// and mark the file as malformed.
class FileView {
 public:
  explicit FileView(const Bytes& bytes) : bytes_(bytes) {}
  uint64_t Le(size_t at, size_t width) {
    if (at > bytes_.size() || width > bytes_.size() - at) {
      bad_ = true;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= uint64_t{bytes_[at + i]} << (8 * i);
    return v;
  }
  std::string Text(size_t at) {
    std::string text;
    while (at < bytes_.size() && bytes_[at] != 0) text.push_back(static_cast<char>(bytes_[at++]));
    if (at >= bytes_.size()) bad_ = true;
    return text;
  }
  bool Bad() const { return bad_; }

 private:
  const Bytes& bytes_;
  bool bad_ = false;
};

bool ElfExports(const Bytes& bytes, std::vector<std::string>* names, std::string* error) {
  FileView f(bytes);
  const bool wide = bytes.size() > 4 && bytes[4] == 2;
  if (bytes.size() < 6 || bytes[5] != 1) {
    *error = "not a little-endian ELF file";
    return false;
  }
  const size_t word = wide ? 8 : 4;
  const uint64_t shoff = f.Le(wide ? 0x28 : 0x20, word);
  const uint64_t shentsize = f.Le(wide ? 0x3A : 0x2E, 2);
  const uint64_t shnum = f.Le(wide ? 0x3C : 0x30, 2);
  auto section = [&](uint64_t i, size_t field32, size_t field64, size_t width32, size_t width64) {
    return f.Le(shoff + i * shentsize + (wide ? field64 : field32), wide ? width64 : width32);
  };
  for (uint64_t i = 0; i < shnum && !f.Bad(); ++i) {
    if (section(i, 4, 4, 4, 4) != 11) continue;  // SHT_DYNSYM
    const uint64_t offset = section(i, 16, 24, 4, 8);
    const uint64_t size = section(i, 20, 32, 4, 8);
    const uint64_t link = section(i, 24, 40, 4, 4);
    const uint64_t entsize = section(i, 36, 56, 4, 8);
    const uint64_t strings = section(link, 16, 24, 4, 8);
    if (entsize == 0) break;
    for (uint64_t at = offset + entsize; at + entsize <= offset + size && !f.Bad(); at += entsize) {
      const uint64_t name = f.Le(at, 4);
      const uint64_t info = f.Le(at + (wide ? 4 : 12), 1);
      const uint64_t other = f.Le(at + (wide ? 5 : 13), 1);
      const uint64_t shndx = f.Le(at + (wide ? 6 : 14), 2);
      const uint64_t bind = info >> 4, type = info & 0xF;
      if (shndx == 0 || (bind != 1 && bind != 2) || (other & 3) != 0) continue;
      if (type == 3 || type == 4) continue;  // sections and files
      names->push_back(f.Text(strings + name));
    }
    if (f.Bad()) break;
    return true;
  }
  *error = f.Bad() ? "a malformed ELF file" : "no dynamic symbol table";
  return false;
}

bool PeExports(const Bytes& bytes, std::vector<std::string>* names, size_t* unnamed,
               std::string* error) {
  FileView f(bytes);
  const uint64_t pe = f.Le(0x3C, 4);
  if (f.Le(pe, 4) != 0x4550) {
    *error = "no PE signature";
    return false;
  }
  const uint64_t sections = f.Le(pe + 6, 2);
  const uint64_t optionalSize = f.Le(pe + 20, 2);
  const uint64_t optional = pe + 24;
  const uint64_t magic = f.Le(optional, 2);
  const uint64_t exportRva = f.Le(optional + (magic == 0x20B ? 112 : 96), 4);
  const uint64_t table = optional + optionalSize;
  auto fileOffset = [&](uint64_t rva) -> uint64_t {
    for (uint64_t s = 0; s < sections; ++s) {
      const uint64_t at = table + s * 40;
      const uint64_t virtualSize = f.Le(at + 8, 4), address = f.Le(at + 12, 4);
      const uint64_t rawSize = f.Le(at + 16, 4), raw = f.Le(at + 20, 4);
      const uint64_t extent = virtualSize > rawSize ? virtualSize : rawSize;
      if (rva >= address && rva < address + extent) return rva - address + raw;
    }
    return UINT64_MAX;
  };
  if (exportRva == 0) return true;
  const uint64_t directory = fileOffset(exportRva);
  const uint64_t functions = f.Le(directory + 20, 4);
  const uint64_t named = f.Le(directory + 24, 4);
  const uint64_t nameTable = fileOffset(f.Le(directory + 32, 4));
  for (uint64_t i = 0; i < named && !f.Bad(); ++i)
    names->push_back(f.Text(fileOffset(f.Le(nameTable + 4 * i, 4))));
  *unnamed = functions > named ? functions - named : 0;
  if (f.Bad()) *error = "a malformed PE file";
  return !f.Bad();
}

}  // namespace

bool ReadExportNames(const std::string& path, std::vector<std::string>* names, size_t* unnamed,
                     std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return false;
  }
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *unnamed = 0;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7F" "ELF", 4) == 0)
    return ElfExports(bytes, names, error);
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') return PeExports(bytes, names, unnamed, error);
  *error = "neither an ELF nor a PE file";
  return false;
}

}  // namespace zel::validate
