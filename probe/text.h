#pragma once

#include <cstdint>
#include <string>

#include <zel/guid.h>
#include <zel/result_codes.h>

namespace zel::probe {

// {0D28C804-1AD0-11D0-A429-000502E85810}, as zelhost --trace writes it.
std::string GuidText(const Guid& id);
// "ErrEndOfData" for a named code, else 0x80004005.
std::string ResultText(Result r);
std::string Number(uint64_t value);
// "null" or a quoted text, cut at 64 characters.
std::string QuotedText(const char* text);

}  // namespace zel::probe
