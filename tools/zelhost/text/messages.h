// The text the tool prints: messages, reports, fields, progress, trace.
#pragma once

#include <string>

#include <zel/result_codes.h>

namespace zel::tool {

// Every command speaks in one style on standard error:
//   zelhost: FILE: what is wrong: ErrCode (0x...)
//   zelhost: FILE: warning: what the options asked and the file could not give
// FILE is the name the user gave ("standard input" and "standard output" for -).

// -q: warnings (and progress) are not shown; errors always are.
void SetQuiet(bool quiet);
bool Quiet();

// Prints the error line; the code is left off when it is 0.
void Error(const std::string& file, const std::string& words, Result code = 0);
void Warning(const std::string& file, const std::string& words);

// Standard output carries a command's binary output, whose failures the
// command reports itself.
void TakeStandardOutput();
bool StandardOutputTaken();

// The exit code of a run whose lines on standard output were lost because
// their reader went away (a closed pipe), every file still converted: 141,
// what a shell reports for a program a closed pipe ends (128 + SIGPIPE), so
// a pipeline under `set -o pipefail` reads as it does with sox or cat. A
// failure or a file cut short outweighs it.
constexpr int kLinesLostExit = 141;

// Flushes the text on standard output; the system's reason for the first
// failure, kept, or 0.
int FlushText();

// How the user's name for an input or output reads in a message.
std::string InputName(const std::string& path);
std::string OutputName(const std::string& path);

}  // namespace zel::tool
