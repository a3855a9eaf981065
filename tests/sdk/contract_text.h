#pragma once

// The tables of docs/host-developers.md and the declarations of include/zel,
// read as text and compared, so that neither can change without the other.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zel::sdk {

// Operation names by slot, one map per interface named without its prefix
// ("HostStream"); a reserved slot is named "reserved".
using Slots = std::map<unsigned, std::string>;
using SlotTables = std::map<std::string, Slots>;
// Result codes by name without the prefix ("ErrBadFormat").
using Codes = std::map<std::string, uint32_t>;

// The C view's tables of operations (typedef struct ZelFooVtbl { ... }) in the
// text of one or more headers.
SlotTables HeaderSlots(const std::string& headers);
// The #define ZelName ((ZelResult)0x...u) codes, ZelOk left out.
Codes HeaderCodes(const std::string& headers);
// ZEL_ORDINAL_INIT_LIBRARY 100 as {"InitLibrary", 100}.
std::map<std::string, unsigned> HeaderOrdinals(const std::string& headers);

// The slot tables of the guide's section "Every interface, slot by slot".
SlotTables GuideSlots(const std::string& guide);
// The code table of the guide's section "Result codes".
Codes GuideCodes(const std::string& guide);
// The ordinal table of the guide's section on the codec library.
std::map<std::string, unsigned> GuideOrdinals(const std::string& guide);

// Every way the guide and the headers disagree, one line each; empty when
// they agree.
std::vector<std::string> Disagreements(const std::string& guide, const std::string& headers);

}  // namespace zel::sdk
