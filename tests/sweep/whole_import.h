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

// What goes wrong on the way: the n-th host call of the import fails, or
// the n-th file read delivers 3 bytes at most.
struct Plan {
  uint32_t call = 0;  // 0: nothing fails
  host::When when = host::When::Instead;
  uint32_t shortRead = 0;
};

struct Outcome {
  Result result = Ok;
  std::vector<uint8_t> bytes;  // what the receptor received, or the target holds
  uint32_t calls = 0;          // host calls of the import
  uint32_t fileReads = 0;
  std::string books;  // empty when everything came back and the library is unbound
};

constexpr Result kFault = 0x80004005;

Outcome RunImport(Kind kind, const std::vector<uint8_t>& file, const Plan& plan = Plan{});

}  // namespace zel::testing
