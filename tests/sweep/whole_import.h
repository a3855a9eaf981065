#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/fault_plan.h"
#include <zel/result_codes.h>

namespace zel::testing {

// A whole import of a file through the module's code on a host of its own,
// with the real codec library and its decoder class, in one of these ways.
enum class Kind { BlockPlain, BlockDecoded, BlockWholeFile, StreamPlain, StreamDecodedAtAnchor, Export };

// What goes wrong on the way: the n-th host call of the import fails, the
// n-th read of an operation delivers shortTo bytes at most (0: nothing, with
// success), or the n-th Read of an operation delivers its bytes and answers
// ErrEndOfData; and, for the whole run, decode buffers that cannot grow. With
// retry, an import that failed is pushed again, with nothing failing, into a
// cleared receptor (the buffers stay as they were).
struct Plan {
  uint32_t call = 0;  // 0: nothing fails
  host::When when = host::When::Instead;
  uint32_t statusCall = 0;  // the n-th call answers a status instead of 0 (0: none)
  uint32_t shortRead = 0;
  const char* shortReadOf = "HostStream.Read";  // or "HandleStream.Read"
  uint32_t shortTo = 3;
  const char* endingRead = nullptr;  // "HostStream.Read", "HandleStream.Read"
  uint32_t endingReadNth = 0;
  bool fixedBuffers = false;
  uint32_t readSize = 0;  // of the receptor's buffers or reads; 0: a few hundred bytes
  bool retry = false;
};

struct Outcome {
  Result result = Ok;
  std::vector<uint8_t> bytes;  // what the receptor received, or the target holds
  uint32_t calls = 0;          // host calls of the import
  uint32_t fileReads = 0;
  uint32_t bufferReads = 0;  // reads of the decode buffer's streams
  std::string books;  // empty when everything came back and the library is unbound

  // The push after a failure, when the plan asked for one.
  bool retried = false;
  Result retryResult = Ok;
  std::vector<uint8_t> retryBytes;
  bool retryDescribed = false;  // the receptor was told the description again
};

constexpr Result kFault = 0x80004005;
// What a block delivery answers when its Pushes would never end.
constexpr Result kEndlessPushes = 0x8004FFFF;

Outcome RunImport(Kind kind, const std::vector<uint8_t>& file, const Plan& plan = Plan{});

}  // namespace zel::testing
