#pragma once

#include <cstdio>
#include <string>

#include <zel/result_codes.h>

namespace zel::tool {

// A file made for the tool alone: created only where no file of the name is
// (so nobody's file is taken over), for writing in binary, readable back.
// Null with errno set when it cannot be.
std::FILE* CreateNewFile(const std::string& path);

// The result code an open or create that failed with this errno stands for,
// as the host's files name it (host::FileFailureCode): 0 for a cause with no
// code of its own, which the system's words name alone ("File name too long").
Result OpenFailureCode(int error);

// A temporary name in the folder for a file of that name, short enough to
// fit wherever a file's own name fits: ".NAME.zelhost-PID-N.part", with at
// most the first 40 bytes of the name (whole characters), so that a look at
// the folder tells whose it is.
std::string TemporaryNameIn(const std::string& folder, const std::string& name, int attempt);

}  // namespace zel::tool
