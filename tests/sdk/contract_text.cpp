/*
 * Compares a written guide with the C headers it describes and reports each difference found as a
 * line of text. One group of functions reads slot tables, result codes and ordinals from the
 * headers, another reads the same from named sections of the guide, both line by line with regular
 * expressions. The two sides end up in maps under the same names, without the headers' Zel prefix,
 * so that Disagreements can look entries up in both directions. The parsers rely on the layout of
 * headings, tables and declarations, and must change along with it.
 */
#include "tests/sdk/contract_text.h"

#include <cctype>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

namespace zel::sdk {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // An unterminated last line still counts, and empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the section whose heading holds title, up to the next heading.
std::vector<std::string> Section(const std::string& guide, const std::string& title) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : Lines(guide)) {
    // A heading of any level ends the section, subheadings included, and the first heading that
    // holds the title is the one used. If there is none, the result is empty.
    if (!line.empty() && line[0] == '#') {
      if (inside) break;
      inside = line.find(title) != std::string::npos;
      continue;
    }
    if (inside) section.push_back(line);
  }
  return section;
}

// The cells of a table row ("| a | b |"), trimmed; empty for any other line.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  if (line.size() < 2 || line[0] != '|') return cells;
  std::string cell;
  // Starts behind the opening bar. A cell is stored when its closing bar is met, so text after the
  // last bar is dropped and a row needs that bar to keep its last cell.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      cell += line[i];
      continue;
    }
    const size_t first = cell.find_first_not_of(' ');
    const size_t last = cell.find_last_not_of(' ');
    // A cell of nothing but spaces is kept as an empty string, so that later cells keep their
    // index.
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    cell.clear();
  }
  return cells;
}

// The first `Name` of a cell, or "".
std::string FirstName(const std::string& cell) {
  // The closing backtick is not required, so a name with arguments such as `Read(...)` gives Read.
  static const std::regex name("`(\\w+)");
  std::smatch m;
  return std::regex_search(cell, m, name) ? m[1].str() : "";
}

std::string Hex(uint32_t value) {
  // 0x, eight digits and the terminating null need 11 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// INIT_LIBRARY as InitLibrary.
std::string CamelCase(const std::string& macro) {
  std::string name;
  bool upper = true;
  for (char c : macro) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // The character after an underscore keeps its case, which is upper in macro names. The cast is
    // needed because std::tolower is undefined for negative char values.
    name += upper ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    upper = false;
  }
  return name;
}

}  // namespace

SlotTables HeaderSlots(const std::string& headers) {
  // These patterns fix how a function table must be laid out: the opening line starts in the first
  // column and each slot is declared on a line of its own. Lines that match none of them, such as
  // further parameters, do not advance the slot number.
  static const std::regex begin("^typedef struct Zel(\\w+)Vtbl \\{");
  static const std::regex operation("\\(ZEL_CALL\\* (\\w+)\\)");
  static const std::regex reservedRun("^\\s*ZelReservedOperation \\w+\\[(\\d+)\\];");
  static const std::regex reservedOne("^\\s*ZelReservedOperation \\w+;");
  SlotTables tables;
  // Points into the map while a table is being read and is null between tables. Later insertions
  // do not move the elements of a std::map, so the pointer stays good.
  Slots* table = nullptr;
  unsigned slot = 0;
  for (const std::string& line : Lines(headers)) {
    std::smatch m;
    if (std::regex_search(line, m, begin)) {
      table = &tables[m[1].str()];
      // Slots are numbered from 0 in order of declaration, so the inherited operations at the head
      // of a table count too.
      slot = 0;
    } else if (table == nullptr) {
      continue;
    } else if (line.rfind("} Zel", 0) == 0) {
      table = nullptr;
    } else if (std::regex_search(line, m, operation)) {
      (*table)[slot++] = m[1].str();
    } else if (std::regex_search(line, m, reservedRun)) {
      // An array takes as many slots as it has elements: with [3] at slot 5, slots 5, 6 and 7
      // become reserved and the next operation is slot 8.
      for (unsigned n = std::stoul(m[1].str()); n > 0; --n) (*table)[slot++] = "reserved";
    } else if (std::regex_search(line, reservedOne)) {
      (*table)[slot++] = "reserved";
    }
  }
  return tables;
}

Codes HeaderCodes(const std::string& headers) {
  static const std::regex code("^#define Zel(\\w+) \\(\\(ZelResult\\)0x([0-9A-Fa-f]+)u\\)");
  Codes codes;
  for (const std::string& line : Lines(headers)) {
    std::smatch m;
    // Ok is left out, so the guide's table of result codes is not expected to list it.
    if (std::regex_search(line, m, code) && m[1].str() != "Ok")
      codes[m[1].str()] = static_cast<uint32_t>(std::stoul(m[2].str(), nullptr, 16));
  }
  return codes;
}

std::map<std::string, unsigned> HeaderOrdinals(const std::string& headers) {
  static const std::regex ordinal("^#define ZEL_ORDINAL_(\\w+) (\\d+)");
  std::map<std::string, unsigned> ordinals;
  for (const std::string& line : Lines(headers)) {
    std::smatch m;
    // The guide uses function names, so the macro's name is converted first:
    // ZEL_ORDINAL_INIT_LIBRARY is stored as InitLibrary.
    if (std::regex_search(line, m, ordinal)) ordinals[CamelCase(m[1].str())] = std::stoul(m[2].str());
  }
  return ordinals;
}

// A row names its interface in its first cell ("`HostStream`", "your
// `SoundReceptor`") and its slots in the second: "5 `Read(...)`", "3-4
// reserved", "3-12 as `HostStream`", "3-8 as above" (the interface's earlier
// row, or else the row before).
SlotTables GuideSlots(const std::string& guide) {
  // Groups 1 and 2 are the first and last slot. Of the other four just one matches: a name, the
  // word reserved, another interface to copy from, or a reference to an earlier row.
  static const std::regex entry(
      "(\\d+)(?:-(\\d+))? (?:`(\\w+)|(reserved)|as `(\\w+)`|(as above))");
  SlotTables tables;
  std::string previous;
  for (const std::string& line : Section(guide, "Every interface, slot by slot")) {
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 2) continue;
    const std::string interface = FirstName(cells[0]);
    if (interface.empty()) continue;
    // This must come before tables[interface] below, which creates the entry: after it the count
    // would be 1 even for an interface's first row, and "as above" would no longer reach the row
    // before.
    const std::string above = tables.count(interface) != 0 ? interface : previous;
    Slots& slots = tables[interface];
    for (std::sregex_iterator m(cells[1].begin(), cells[1].end(), entry), end; m != end; ++m) {
      const unsigned first = std::stoul((*m)[1].str());
      // Without a second number the range is a single slot. "3-4 reserved" fills slots 3 and 4.
      const unsigned last = (*m)[2].matched ? std::stoul((*m)[2].str()) : first;
      for (unsigned slot = first; slot <= last; ++slot) {
        if ((*m)[3].matched) slots[slot] = (*m)[3].str();
        if ((*m)[4].matched) slots[slot] = "reserved";
        const std::string like = (*m)[5].matched ? (*m)[5].str() : (*m)[6].matched ? above : "";
        if (!like.empty()) {
          // Copies slot by slot from rows already read, so the interface referred to has to stand
          // earlier in the guide. A slot it lacks gets a text that equals no operation name and so
          // turns up as a disagreement.
          const auto from = tables.find(like);
          slots[slot] = from != tables.end() && from->second.count(slot) != 0
                            ? from->second.at(slot)
                            : "(as " + like + ": undocumented)";
        }
      }
    }
    previous = interface;
  }
  return tables;
}

Codes GuideCodes(const std::string& guide) {
  static const std::regex row("^0x([0-9A-Fa-f]{8})$");
  Codes codes;
  for (const std::string& line : Section(guide, "Result codes")) {
    const std::vector<std::string> cells = Cells(line);
    std::smatch m;
    // Requiring exactly eight hex digits skips the table's heading and its dashed line. A row
    // without a name in backticks is stored under an empty name, which the headers cannot have,
    // and is reported.
    if (cells.size() >= 2 && std::regex_match(cells[0], m, row))
      codes[FirstName(cells[1])] = static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16));
  }
  return codes;
}

std::map<std::string, unsigned> GuideOrdinals(const std::string& guide) {
  static const std::regex inProse("ordinal (\\d+)\\s*\\(`(\\w+)`");
  std::map<std::string, unsigned> ordinals;
  for (const std::string& line : Section(guide, "The codec library")) {
    const std::vector<std::string> cells = Cells(line);
    // Rows of the ordinal table have nothing but digits in their first cell.
    if (cells.size() >= 2 && !cells[0].empty() &&
        cells[0].find_first_not_of("0123456789") == std::string::npos)
      ordinals[FirstName(cells[1])] = std::stoul(cells[0]);
    // The prose form is looked for in each line as well. It has to stand on one line, and it
    // replaces an ordinal read earlier for the same name.
    for (std::sregex_iterator m(line.begin(), line.end(), inProse), end; m != end; ++m)
      ordinals[(*m)[2].str()] = std::stoul((*m)[1].str());
  }
  return ordinals;
}

namespace {

// The guide's section on what the module asks of the host names slots as
// "`CreateEntry` (slot 7)" and runs as "`Open`, `Close`, ... (slots 3-12)".
void CheckCalledSlots(const std::string& guide, const SlotTables& header,
                      std::vector<std::string>& out) {
  static const std::regex one("`(\\w+)(?:\\([^`]*\\))?` \\(slot (\\d+)\\)");
  static const std::regex run("\\(slots (\\d+)-(\\d+)");
  static const std::regex name("`(\\w+)");
  for (const std::string& line : Section(guide, "What the module asks of the host")) {
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 2) continue;
    const std::string interface = FirstName(cells[0]);
    const auto table = header.find(interface);
    // Rows about something the headers do not declare as an interface are passed over without a
    // message.
    if (interface.empty() || table == header.end()) continue;
    const Slots& slots = table->second;
    // An undeclared slot reads as "nothing", which lets a wrong number in the guide end in a
    // message instead of an exception from at().
    const auto at = [&](unsigned slot) {
      return slots.count(slot) != 0 ? slots.at(slot) : std::string("nothing");
    };
    for (std::sregex_iterator m(cells[1].begin(), cells[1].end(), one), end; m != end; ++m) {
      const unsigned slot = std::stoul((*m)[2].str());
      if (at(slot) != (*m)[1].str())
        out.push_back("called " + interface + ": the guide has " + (*m)[1].str() + " at slot " +
                      std::to_string(slot) + ", the header " + at(slot));
    }
    std::smatch m;
    if (!std::regex_search(cells[1], m, run)) continue;
    // The names in backticks before the run are taken as its members, in slot order: "`Open`,
    // `Close` (slots 3-4)" must match the header's slots 3 and 4 one for one.
    const std::string listed = m.prefix().str();
    std::vector<std::string> names;
    for (std::sregex_iterator n(listed.begin(), listed.end(), name), end; n != end; ++n)
      names.push_back((*n)[1].str());
    std::vector<std::string> declared;
    for (unsigned slot = std::stoul(m[1].str()); slot <= std::stoul(m[2].str()); ++slot)
      declared.push_back(at(slot));
    // Comparing whole lists catches a missing name, an extra one and a wrong order, so the message
    // prints both lists in full.
    if (names != declared) {
      std::string both = "called " + interface + ": the guide lists";
      for (const std::string& n : names) both += " " + n;
      both += " as slots " + m[1].str() + "-" + m[2].str() + ", the header has";
      for (const std::string& d : declared) both += " " + d;
      out.push_back(both);
    }
  }
}

// Interfaces that only lend their slots to others, and the instance, whose
// three slots the guide describes in prose.
const std::set<std::string> kUnlisted = {"Unknown", "OutputReceptor", "DescribedReceptor"};

}  // namespace

// Collects differences in a fixed order: slot tables, called slots, result codes, ordinals. The
// maps are sorted by key, so the same input gives the same list. An empty list means that no
// difference was found.
std::vector<std::string> Disagreements(const std::string& guide, const std::string& headers) {
  std::vector<std::string> out;
  const SlotTables header = HeaderSlots(headers);
  const SlotTables documented = GuideSlots(guide);
  for (const auto& [interface, slots] : header) {
    const auto row = documented.find(interface);
    if (row == documented.end()) {
      // Being unlisted excuses an interface from having a row. If the guide has one after all, it
      // is compared like the others.
      if (kUnlisted.count(interface) == 0) out.push_back(interface + ": not in the guide's slot tables");
      continue;
    }
    for (const auto& [slot, operation] : slots) {
      // The guide need not repeat slots 0 to 2 for each interface. If it does, the loop over the
      // guide's tables checks that they exist, not their names.
      if (slot < 3) continue;
      const auto said = row->second.find(slot);
      if (said == row->second.end())
        out.push_back(interface + " slot " + std::to_string(slot) + ": " + operation +
                      " in the header, not in the guide");
      else if (said->second != operation)
        out.push_back(interface + " slot " + std::to_string(slot) + ": " + operation +
                      " in the header, " + said->second + " in the guide");
    }
  }
  for (const auto& [interface, slots] : documented) {
    const auto table = header.find(interface);
    if (table == header.end()) {
      out.push_back(interface + ": in the guide, no such interface in the headers");
      continue;
    }
    // This pass looks for slots the header lacks; differing names were reported by the pass above.
    for (const auto& [slot, operation] : slots)
      if (table->second.count(slot) == 0)
        out.push_back(interface + " slot " + std::to_string(slot) + ": " + operation +
                      " in the guide, not in the header");
  }
  CheckCalledSlots(guide, header, out);

  const Codes declared = HeaderCodes(headers);
  const Codes listed = GuideCodes(guide);
  for (const auto& [name, code] : declared) {
    const auto row = listed.find(name);
    if (row == listed.end()) out.push_back(name + " " + Hex(code) + ": not in the guide's result codes");
    else if (row->second != code)
      out.push_back(name + ": " + Hex(code) + " in the header, " + Hex(row->second) + " in the guide");
  }
  for (const auto& [name, code] : listed)
    if (declared.count(name) == 0) out.push_back(name + " " + Hex(code) + ": in the guide, not in the header");

  const auto ordinals = HeaderOrdinals(headers);
  const auto documentedOrdinals = GuideOrdinals(guide);
  for (const auto& [name, ordinal] : ordinals) {
    const auto said = documentedOrdinals.find(name);
    // A missing ordinal and a different one share one message, in which "none" stands for the
    // missing one.
    if (said == documentedOrdinals.end() || said->second != ordinal)
      out.push_back(name + ": ordinal " + std::to_string(ordinal) + " in the header, " +
                    (said == documentedOrdinals.end() ? std::string("none") : std::to_string(said->second)) +
                    " in the guide");
  }
  for (const auto& [name, ordinal] : documentedOrdinals)
    if (ordinals.count(name) == 0)
      out.push_back(name + ": ordinal " + std::to_string(ordinal) + " in the guide, not in the header");
  return out;
}

}  // namespace zel::sdk
