#include "platform/runtime/library_kind.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace zel::runtime {
namespace {

uint32_t Le(const unsigned char* p, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = bytes; i-- > 0;) value = (value << 8) | p[i];
  return value;
}

// The headers of a DLL lie in its first page, unless e_lfanew is odd.
constexpr size_t kHeadBytes = 4096;

std::string Bits(int bits) { return std::to_string(bits) + "-bit"; }

}  // namespace

LibraryKind KindOfBytes(const unsigned char* bytes, size_t size) {
  LibraryKind kind;
  if (size >= 5 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F') {
    kind.system = LibraryKind::System::Linux;
    kind.bits = bytes[4] == 1 ? 32 : bytes[4] == 2 ? 64 : 0;
    return kind;
  }
  if (size < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return kind;
  const uint32_t pe = Le(bytes + 0x3C, 4);
  // The signature, the file header (20 bytes) and the optional header's magic.
  if (pe > size || size - pe < 4 + 20 + 2) return kind;
  if (bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 || bytes[pe + 3] != 0) return kind;
  kind.system = LibraryKind::System::Windows;
  const uint32_t magic = Le(bytes + pe + 24, 2);
  kind.bits = magic == 0x10B ? 32 : magic == 0x20B ? 64 : 0;
  return kind;
}

LibraryKind KindOfFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  std::vector<unsigned char> head(kHeadBytes);
  const size_t got = std::fread(head.data(), 1, head.size(), file);
  std::fclose(file);
  return KindOfBytes(head.data(), got);
}

LibraryKind ThisProcess() {
  LibraryKind kind;
#if defined(_WIN32)
  kind.system = LibraryKind::System::Windows;
#else
  kind.system = LibraryKind::System::Linux;
#endif
  kind.bits = static_cast<int>(sizeof(void*) * 8);
  return kind;
}

std::string MismatchOf(const LibraryKind& library, const std::string& who) {
  const LibraryKind self = ThisProcess();
  if (library.system == LibraryKind::System::Unknown) return {};
  if (library.system != self.system) {
    return library.system == LibraryKind::System::Windows
               ? "is a Windows DLL; " + who + " is a Linux program, which loads only shared objects"
               : "is a Linux shared object; " + who + " is a Windows program, which loads only DLLs";
  }
  if (library.bits == 0 || library.bits == self.bits) return {};
  const std::string file = library.system == LibraryKind::System::Windows ? "DLL" : "shared object";
  std::string words = "is a " + Bits(library.bits) + " " + file + "; " + who + " is " + Bits(self.bits) +
                      ", and a " + Bits(self.bits) + " process loads only " + Bits(self.bits) + " " +
                      file + "s";
  if (library.system == LibraryKind::System::Windows)
    words += std::string(" (the ") + (self.bits == 64 ? "win64" : "win32") + " package's)";
  return words;
}

std::string ThisProgram() {
  std::string path;
#if defined(_WIN32)
  char name[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, name, MAX_PATH);
  if (n > 0 && n < MAX_PATH) path.assign(name, n);
#else
  char name[4096];
  std::FILE* comm = std::fopen("/proc/self/comm", "r");
  if (comm != nullptr) {
    if (std::fgets(name, sizeof name, comm) != nullptr) path = name;
    std::fclose(comm);
  }
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
#endif
  const size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) path.erase(0, cut + 1);
  if (path.size() > 4 && (path.compare(path.size() - 4, 4, ".exe") == 0 || path.compare(path.size() - 4, 4, ".EXE") == 0))
    path.erase(path.size() - 4);
  return path.empty() ? "this program" : "this " + path;
}

}  // namespace zel::runtime
