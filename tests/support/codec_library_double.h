#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zel/codec_records.h>

namespace zel::testing {

// A codec library that answers as a test tells it, for the failures and lies
// the real one never produces. Linked into a test program in place of the real
// library's import.
struct CodecEntry {
  uint32_t codecId = 0;
  int16_t usable = 1;
  uint32_t divisor = 1;
  uint16_t factorA = 1, factorB = 1, factorC = 4;
  uint16_t status = 0;  // what GetCodecInfo answers for this entry
};

struct CodecLibraryDouble {
  uint16_t initStatus = 0;
  uint16_t exitStatus = 0;
  uint16_t identifyStatus = 0;
  uint16_t codecCount = 1;
  uint32_t handle = 0x5EED;
  uint32_t identifiedCodec = 0x77;
  std::vector<CodecEntry> entries{CodecEntry{0x77}};
  // Non-zero: InitLibrary also writes this byte over every byte of the record
  // that the module neither sets nor reads, as a library keeping state there
  // would.
  uint8_t initScribble = 0;

  // What the module passed.
  std::vector<std::string> calls;
  std::string folder;
  LibraryInitRecord initRecord{};
  IdentifyRequest request{};
  std::array<uint8_t, kHeadBufferSize> head{};
  uint32_t identifyHandle = 0;
  // GetCodecInfo calls since the last IdentifyFile. A search never needs more
  // than the 65535 a 16-bit count allows; past that the double answers a
  // failure, so a search running in circles ends.
  uint32_t infoCallsInSearch = 0;

  // Called with every call's name, to merge the library's calls into a host
  // journal.
  std::function<void(const std::string&)> record;

  void Log(const std::string& call);
};

// The double's state; Reset gives every test a fresh one.
CodecLibraryDouble& CodecLibrary();
void ResetCodecLibrary();

}  // namespace zel::testing
