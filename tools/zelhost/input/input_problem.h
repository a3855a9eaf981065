#pragma once

#include <string>

#include <zel/result_codes.h>

namespace zel::tool {

// What is wrong with an input the module refused, in words, from a look at
// the file itself: "no such file", "is a folder", "is empty", "not a
// RIFF/WAVE file", "the header ends after 20 bytes", "its format tag 0x2222
// is not a codec of the codec library"; from the module's answer where the
// file shows nothing.
std::string InputProblem(const std::string& path, Result answer);

// "is a folder", "is a named pipe, not a file", ...: what is not a file to
// read in place, said before the module opens it (a pipe with no writer
// would hold the open up for ever); empty for anything else, present or not.
std::string NotAFile(const std::string& path);

}  // namespace zel::tool
