#pragma once

#include <cstdint>

namespace zel::codec {

// Statuses the library's functions return in their low 16 bits.
enum LibraryStatus : uint16_t {
  kStatusOk = 0,
  kStatusBadArgument = 1,   // a required pointer is null
  kStatusBadRecord = 2,     // a record's size or version is not the expected one
  kStatusBadHandle = 3,     // the handle is not one InitLibrary gave and ExitLibrary kept
  kStatusBadIndex = 4,      // no catalogue entry at that index
  kStatusNotRecognised = 5, // the head is not a file of a codec in the catalogue
  kStatusInternal = 6,      // the library failed inside (out of memory)
};

}  // namespace zel::codec
