#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::codec {

// Where a RIFF/WAVE file's "data" contents start, by the chunk walk every
// WAVE reader does (odd chunks padded); 0 when there is no "data" chunk.
size_t DataPosition(std::span<const uint8_t> file);

}  // namespace zel::codec
