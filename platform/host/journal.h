#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <zel/guid.h>

namespace zel::host {

// A block of bytes as the journal shows it: hex digits in square brackets.
struct JournalBytes {
  const void* data;
  uint32_t size;
};

// What the host was asked, one line per call: `Operation(arg,arg,...)`.
// Numbers are decimal, texts quoted (null shows as null), identifiers braced
// upper-case, byte blocks as [hex]. Results are not part of a line, so a
// journal of a faulted run reads the same up to the fault. AddRef and Release
// of a host object name the object by its kind and serial number:
// `HostStream#2.Release()`, so two objects of a kind can be told apart (the
// `#` keeps them out of a "HostStream." match). Off until Start, so bulk
// reads cost nothing when nobody looks.
class Journal {
 public:
  void Start() { enabled_ = true; }
  void Stop() { enabled_ = false; }
  void Clear() { lines_.clear(); }
  bool Enabled() const { return enabled_; }

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines that begin with one of the prefixes ("HostStream.", "Dictionary.Put").
  std::vector<std::string> Matching(std::initializer_list<std::string_view> prefixes) const;
  // Every line, each followed by a newline; for failure messages.
  std::string Text() const;

 private:
  bool enabled_ = false;
  std::vector<std::string> lines_;
};

void AppendArgument(std::string& line, uint32_t value);
void AppendArgument(std::string& line, int32_t value);
void AppendArgument(std::string& line, double value);
void AppendArgument(std::string& line, const char* text);
void AppendArgument(std::string& line, std::string_view text);
void AppendArgument(std::string& line, const Guid& id);
void AppendArgument(std::string& line, JournalBytes bytes);

// "Kind#serial.operation()"
std::string FormatObjectCall(std::string_view kind, uint32_t serial, std::string_view operation);

template <class... Args>
std::string FormatCall(std::string_view operation, const Args&... args) {
  std::string line(operation);
  line += '(';
  bool first = true;
  ((line += first ? "" : ",", first = false, AppendArgument(line, args)), ...);
  line += ')';
  return line;
}

}  // namespace zel::host
