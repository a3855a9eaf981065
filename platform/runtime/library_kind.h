#pragma once

#include <cstddef>
#include <string>

namespace zel::runtime {

// What a library file was built for, from its first bytes: a Windows DLL
// (PE32 or PE32+) or an ELF shared object, and its pointer width.
struct LibraryKind {
  enum class System { Unknown, Windows, Linux };
  System system = System::Unknown;
  int bits = 0;  // 32 or 64; 0 when unknown
};

// The kind of the file at path; Unknown when it cannot be read or is neither.
LibraryKind KindOfFile(const std::string& path);
// The kind of a file from its first bytes (at least the PE header's, which
// e_lfanew points to, for a DLL).
LibraryKind KindOfBytes(const unsigned char* bytes, std::size_t size);

// What this process loads: its own system and pointer width.
LibraryKind ThisProcess();

// Why a library that this process cannot load is of another kind, in words
// ("is a 32-bit DLL; this zelhost is 64-bit, and ..."), or empty when the
// file is of this process's kind or of none known. who names the process
// ("this zelhost", "this host").
std::string MismatchOf(const LibraryKind& library, const std::string& who);

// "this NAME" for the running program (its file name without .exe).
std::string ThisProgram();

}  // namespace zel::runtime
