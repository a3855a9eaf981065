/*
 * Turns result codes and GUIDs into readable text, trying the shared result names first, then the
 * host's own, then plain hexadecimal.
 */
#include <cstdio>

#include "platform/host/host_results.h"

namespace zel::host {

namespace {

const char* HostResultName(Result result) {
  switch (result) {
    case ErrHostFailure: return "ErrHostFailure";
    case ErrInvalidArgument: return "ErrInvalidArgument";
    case ErrInvalidHandle: return "ErrInvalidHandle";
    case ErrFileNotFound: return "ErrFileNotFound";
    case ErrAccessDenied: return "ErrAccessDenied";
    case ErrNotFound: return "ErrNotFound";
    case ErrWriteFault: return "ErrWriteFault";
    default: return nullptr;
  }
}

}  // namespace

std::string FormatResult(Result result) {
  if (const char* name = ResultName(result)) return name;
  if (const char* name = HostResultName(result)) return name;
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
  return text;
}

std::string FormatGuid(const Guid& id) {
  const uint8_t* b = id.bytes;
  // The first three fields are stored low byte first, so bytes 01 02 03 04 print as 04030201; the
  // last eight bytes print in stored order. The cast keeps a top byte of 0x80 or more from
  // overflowing a signed int.
  unsigned d1 = b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24;
  // The text takes 38 characters and a NUL.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", d1,
                b[4] | b[5] << 8, b[6] | b[7] << 8, b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

}  // namespace zel::host
