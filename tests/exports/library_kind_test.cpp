// What a library file was built for, read from its first bytes, and the words
// a host says when it is given one of another platform or width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/library_kind.h"

namespace zel::runtime {
namespace {

using System = LibraryKind::System;
using Bytes = std::vector<unsigned char>;

// A DLL's headers: "MZ", e_lfanew at 0x3C, "PE\0\0", a file header of 20
// bytes and the optional header's magic.
Bytes PeHead(uint16_t magic, uint32_t lfanew = 0x80, bool signature = true) {
  // Zero-filled, so the two NULs that follow "PE" in the signature need no writes of their own.
  Bytes bytes(0x200, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // Little-endian, low byte first: 0x1000 is stored as 00 10 00 00.
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<unsigned char>(lfanew >> (8 * i));
  // The 26 bytes are the 4 of the signature, the 20 of the file header and the 2 of the magic. An
  // offset of 0x1000 lies past the 0x200 bytes, so the field keeps it but nothing is written
  // there.
  if (lfanew + 26 <= bytes.size()) {
    if (signature) {
      bytes[lfanew] = 'P';
      bytes[lfanew + 1] = 'E';
    }
    // With the default offset, 0x20B puts 0B at 0x98 and 02 at 0x99.
    bytes[lfanew + 24] = static_cast<unsigned char>(magic);
    bytes[lfanew + 25] = static_cast<unsigned char>(magic >> 8);
  }
  return bytes;
}

// The fifth byte is the ELF class, 1 for 32-bit and 2 for 64-bit; the 1 after it marks
// little-endian data.
Bytes ElfHead(unsigned char elfClass) { return {0x7F, 'E', 'L', 'F', elfClass, 1, 1, 0}; }

TEST(LibraryKind, IsReadFromTheFirstBytes) {
  // Zero bits means the width is not known, which can happen even when the system is, as for a PE
  // file with an odd magic.
  const struct {
    const char* what;
    Bytes bytes;
    System system;
    int bits;
  } cases[] = {
      {"PE32", PeHead(0x10B), System::Windows, 32},
      {"PE32+", PeHead(0x20B), System::Windows, 64},
      {"PE of an unknown magic", PeHead(0x107), System::Windows, 0},
      {"e_lfanew past the bytes", PeHead(0x20B, 0x1000), System::Unknown, 0},
      {"no PE signature", PeHead(0x20B, 0x80, false), System::Unknown, 0},
      {"ELF, 32-bit", ElfHead(1), System::Linux, 32},
      {"ELF, 64-bit", ElfHead(2), System::Linux, 64},
      {"text", Bytes{'#', ' ', 'Z', 'E', 'L', '\n'}, System::Unknown, 0},
      {"nothing", Bytes{}, System::Unknown, 0},
  };
  for (const auto& c : cases) {
    // For the empty case the length is 0 and data() may be null.
    const LibraryKind kind = KindOfBytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(kind.system, c.system) << c.what;
    EXPECT_EQ(kind.bits, c.bits) << c.what;
  }
}

TEST(LibraryKind, AMismatchIsSaidInWords) {
  // The expected words are built from the running process, so the same table holds on either
  // system and at either width.
  const LibraryKind self = ThisProcess();
  const int other = self.bits == 64 ? 32 : 64;
  const std::string bits = std::to_string(self.bits) + "-bit";
  const std::string otherBits = std::to_string(other) + "-bit";
  const bool windows = self.system == System::Windows;
  const std::string file = windows ? "DLL" : "shared object";
  // Empty words mean there is no mismatch to report, which is also the answer when the system or
  // the width is unknown.
  const struct {
    const char* what;
    LibraryKind library;
    std::string words;
  } cases[] = {
      {"the same kind", self, ""},
      {"unknown", LibraryKind{}, ""},
      {"the same system, width unknown", LibraryKind{self.system, 0}, ""},
      {"the other width", LibraryKind{self.system, other},
       "is a " + otherBits + " " + file + "; this host is " + bits + ", and a " + bits +
           " process loads only " + bits + " " + file + "s" +
           (windows ? std::string(" (the ") + (self.bits == 64 ? "win64" : "win32") + " package's)" : "")},
      {"the other system", LibraryKind{windows ? System::Linux : System::Windows, self.bits},
       windows ? "is a Linux shared object; this host is a Windows program, which loads only DLLs"
               : "is a Windows DLL; this host is a Linux program, which loads only shared objects"},
  };
  for (const auto& c : cases) EXPECT_EQ(MismatchOf(c.library, "this host"), c.words) << c.what;
}

}  // namespace
}  // namespace zel::runtime
