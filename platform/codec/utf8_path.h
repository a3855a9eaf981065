#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace zel::codec {

// Names travel through the tools as UTF-8, whatever the system: on Windows
// they are opened as wide characters, so any name Windows takes works; on
// other systems the bytes are the name.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);
// fopen of a UTF-8 name.
std::FILE* OpenFile(const std::string& utf8, const char* mode);
// The length of an open file, asked without moving in it; 0 when the system
// gives none.
uint64_t LengthOf(std::FILE* file);

}  // namespace zel::codec
