#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::validate {

// The reference a check holds decoded sound to: the data through the decoder
// class of the codec library beside the module, loaded as a host loads it
// for the module (by name, by ordinal on Windows), in a host of its own. A
// module shipped with another build of the library is judged against that
// build, not against zelhost's own copy.
void UseReferenceLibrary(const std::string& path);
// 16-bit samples high byte first. Throws std::runtime_error, with the
// reason, when the library cannot be loaded or its decoder fails.
std::vector<uint8_t> ReferenceDecode(uint32_t codecId, uint16_t channels, const std::vector<uint8_t>& data);

}  // namespace zel::validate
