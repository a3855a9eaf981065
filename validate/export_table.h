#pragma once

#include <string>
#include <vector>

namespace zel::validate {

// The names a shared library exports, read from its file: the defined
// global symbols of an ELF file's dynamic symbol table, or the export
// directory of a PE file. False, with the reason, when the file is neither
// or cannot be read. *unnamed counts PE exports that have an ordinal only.
bool ReadExportNames(const std::string& path, std::vector<std::string>* names, size_t* unnamed,
                     std::string* error);

}  // namespace zel::validate
