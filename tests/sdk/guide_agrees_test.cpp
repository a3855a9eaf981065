// docs/host-developers.md against include/zel: every slot table, the slots
// the module calls, the result codes and the codec library's ordinals. The
// second test breaks one side at a time and requires the check to notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sdk/contract_text.h"

namespace zel::sdk {
namespace {

// A file that cannot be opened reads as an empty string, not as an error; callers have to check
// for that. Binary mode keeps the bytes as stored, line ends included.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Guide() { return ReadText(std::filesystem::path(ZEL_SOURCE_DIR) / "docs/host-developers.md"); }

// Every public header, in name order.
std::string Headers() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZEL_SOURCE_DIR) / "include/zel"))
    if (entry.path().extension() == ".h") paths.push_back(entry.path());
  // directory_iterator gives no fixed order, so the sort is what makes the joined text the same on
  // every machine.
  std::sort(paths.begin(), paths.end());
  std::string text;
  for (const auto& path : paths) text += ReadText(path);
  return text;
}

// Starts each line with a line break and an indent, so the list stands below the failure message
// it is appended to; no lines give an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

TEST(GuideAgrees, WithTheHeaders) {
  const std::string guide = Guide(), headers = Headers();
  // Two empty texts would have nothing to disagree about and could pass, so an unreadable side has
  // to stop the test here.
  ASSERT_FALSE(guide.empty());
  ASSERT_FALSE(headers.empty());
  // The check reads what it compares.
  EXPECT_EQ(HeaderSlots(headers).at("HostStream").size(), 13u);
  // at() throws when a name or slot is missing, so a parser that finds nothing fails here instead
  // of comparing empty tables.
  EXPECT_EQ(GuideSlots(guide).at("HostModuleInfo").at(42), "GetHostModule");
  EXPECT_EQ(GuideCodes(guide).at("ErrBadFormat"), 0x800412C2u);
  EXPECT_EQ(GuideOrdinals(guide).at("IdentifyFile"), 501u);
  const std::vector<std::string> found = Disagreements(guide, headers);
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// One edit to one side: the first occurrence of from becomes to, and some reported line must
// contain expected.
struct Break {
  const char* what;
  bool inGuide;  // else in the headers
  const char* from;
  const char* to;
  const char* expected;  // part of one disagreement
};

TEST(GuideAgrees, NoticesEitherSideChangingAlone) {
  const Break breaks[] = {
      {"a slot left out of a slot table", true, "6 `ReadRaw(buffer, count, out read)`; ", "",
       "HostStream slot 6: ReadRaw in the header, not in the guide"},
      {"a slot number wrong", true, "42 `GetHostModule", "41 `GetHostModule",
       "HostModuleInfo slot 42: GetHostModule in the header, not in the guide"},
      {"an operation left out of a run of called slots", true, "`Read`, `ReadRaw`, ", "`Read`, ",
       "called HostStream: the guide lists"},
      {"a called slot wrong", true, "`CreateEntry` (slot 7)", "`CreateEntry` (slot 6)",
       "called ClassRegistry: the guide has CreateEntry at slot 6, the header reserved"},
      {"a code left out of the table", true, "| 0x8004044C |", "| removed |",
       "ErrFilterNonFatal 0x8004044C: not in the guide's result codes"},
      {"a code's value wrong", true, "| 0x800412C2 |", "| 0x800412C4 |",
       "ErrBadFormat: 0x800412C2 in the header, 0x800412C4 in the guide"},
      {"a code added to the header", false, "#define ZelStatusIgnored",
       "#define ZelErrAdded ((ZelResult)0x80040099u)\n#define ZelStatusIgnored",
       "ErrAdded 0x80040099: not in the guide's result codes"},
      {"a slot inserted in a table of operations", false,
       "  ZelResult(ZEL_CALL* ReadRaw)(ZelHostStream* self",
       "  ZelReservedOperation ReservedSlot6;\n  ZelResult(ZEL_CALL* ReadRaw)(ZelHostStream* self",
       "HostStream slot 6: reserved in the header, ReadRaw in the guide"},
      {"an interface added to the header", false, "typedef struct ZelModuleShutdownVtbl {",
       "typedef struct ZelAddedVtbl {\n} ZelAddedVtbl;\ntypedef struct ZelModuleShutdownVtbl {",
       "Added: not in the guide's slot tables"},
      {"an ordinal changed", false, "#define ZEL_ORDINAL_IDENTIFY_FILE 501",
       "#define ZEL_ORDINAL_IDENTIFY_FILE 502", "IdentifyFile: ordinal 502 in the header, 501 in the guide"},
  };
  const std::string guide = Guide(), headers = Headers();
  for (const Break& b : breaks) {
    std::string broken = b.inGuide ? guide : headers;
    const size_t at = broken.find(b.from);
    // If the guide or a header is reworded and from no longer occurs, the test stops: an unbroken
    // text would say nothing about the check.
    ASSERT_NE(at, std::string::npos) << b.what << ": no \"" << b.from << "\" to break";
    // Only the first occurrence changes, so from must be long enough to hit the intended place. An
    // insertion repeats from inside to, as the added code does before ZelStatusIgnored.
    broken.replace(at, std::string(b.from).size(), b.to);
    const std::vector<std::string> found =
        b.inGuide ? Disagreements(broken, headers) : Disagreements(guide, broken);
    // One matching line is enough, because a single break can cause several: a slot inserted at 6
    // of HostStream also moves ReadRaw to 7 and the operations after it.
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [&](const std::string& line) { return line.find(b.expected) != std::string::npos; }))
        << b.what << ": expected \"" << b.expected << "\", found:" << Joined(found);
  }
}

}  // namespace
}  // namespace zel::sdk
