/*
 * Collects breaches and trace lines in one Report object and writes them out as text and, if
 * asked, as JSON. Breach goes through Add, which rewrites the files at once, so what was found is
 * on disk even if the process dies next. Trace only stores its line, to be written by the next
 * breach or WriteReport. FreeReport writes nothing, so WriteReport has to come before it.
 */
#include "probe/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zel::probe {
namespace {

struct Entry {
  // Matched by address, so a rule must be one object shared by its callers; equal copies would
  // make separate entries.
  const Rule* rule;
  std::string call;
  uint64_t count;
};

// Only the exact text 1 turns a switch on; 0, true or an empty value leave it off.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string ProgramPath() {
  char name[4096] = {};
#if defined(_WIN32)
  GetModuleFileNameA(nullptr, name, sizeof name - 1);
#else
  if (readlink("/proc/self/exe", name, sizeof name - 1) < 0) name[0] = '\0';
#endif
  return name;
}

std::string Folder(const std::string& path) {
  // The separator stays on, so a file name can be appended: /usr/bin/app gives /usr/bin/. An empty
  // result puts the default report in the working directory.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

const char* SideName(Side side) { return side == Side::Host ? "host" : "module"; }

class Report {
 public:
  Report()
      : program_(ProgramPath()),
        json_(Set("ZEL_PROBE_JSON")),
        tracing_(Set("ZEL_PROBE_TRACE")) {
    const char* path = std::getenv("ZEL_PROBE_REPORT");
    textPath_ = path != nullptr && *path != '\0' ? path : Folder(program_) + "zelprobe-report.txt";
    // Only a .txt at the very end is replaced: out.txt has dot 3, and 3 + 4 is its length 7,
    // giving out.json, while out.txt.old becomes out.txt.old.json.
    const size_t dot = textPath_.rfind(".txt");
    jsonPath_ = dot != std::string::npos && dot + 4 == textPath_.size()
                    ? textPath_.substr(0, dot) + ".json"
                    : textPath_ + ".json";
  }

  void Add(const Rule& rule, const std::string& call) {
    std::string line;
    {
      std::lock_guard<std::recursive_mutex> hold(lock_);
      bool found = false;
      for (Entry& entry : entries_) {
        // With tracing off ZEL_PROBE_ARGS yields empty arguments, so calls that differ only in
        // them share one entry and raise its count.
        if (entry.rule == &rule && entry.call == call) {
          ++entry.count;
          found = true;
          break;
        }
      }
      if (!found) entries_.push_back(Entry{&rule, call, 1});
      line = std::string("zelprobe: breach of ") + rule.name + " by the " + SideName(rule.side) +
             ": " + call + "\n";
      if (tracing_) trace_.push_back("BREACH " + std::string(rule.name) + ": " + call);
      // Write locks again, which is why lock_ is recursive.
      Write();
    }
#if defined(_WIN32)
    OutputDebugStringA(line.c_str());
#endif
  }

  bool Tracing() const { return tracing_; }
  // Does not test tracing_ itself: the proxies ask Tracing() first, which also spares them
  // building the line.
  void Trace(const std::string& line) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    trace_.push_back(line);
  }
  void SetModule(const std::string& path) { module_ = path; }

  void Write() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    WriteText();
    if (json_) WriteJson();
  }

 private:
  void WriteText() {
    std::FILE* file = std::fopen(textPath_.c_str(), "w");
    if (file == nullptr) return;
    std::fprintf(file, "zelprobe report\nhost program: %s\nmodule: %s\n", program_.c_str(),
                 module_.c_str());
    size_t host = 0, number = 0;
    for (const Entry& entry : entries_) {
      // Counts entries, not occurrences: a host breach seen five times adds 1. The rest of
      // entries_.size() is the module's, so 3 entries with 2 by the host leave 1.
      if (entry.rule->side == Side::Host) ++host;
      std::fprintf(file, "\nbreach %zu: %s (by the %s)\n  rule: %s\n  source: %s\n  call: %s\n  seen: %llu time%s\n",
                   ++number, entry.rule->name, SideName(entry.rule->side), entry.rule->meaning,
                   entry.rule->source, entry.call.c_str(),
                   static_cast<unsigned long long>(entry.count), entry.count == 1 ? "" : "s");
    }
    if (tracing_) {
      std::fprintf(file, "\ntrace:\n");
      for (const std::string& line : trace_) std::fprintf(file, "%s\n", line.c_str());
    }
    std::fprintf(file, "\nzelprobe: %zu breach%s (%zu by the host, %zu by the module)\n",
                 entries_.size(), entries_.size() == 1 ? "" : "es", host,
                 entries_.size() - host);
    std::fclose(file);
  }

  void WriteJson() {
    std::FILE* file = std::fopen(jsonPath_.c_str(), "w");
    if (file == nullptr) return;
    size_t host = 0;
    std::fprintf(file, "{\n  \"program\": %s,\n  \"module\": %s,\n  \"breaches\": [",
                 JsonText(program_).c_str(), JsonText(module_).c_str());
    // The comma goes before each item but the first, and the counts close the object, so no comma
    // trails whether the trace is there or not. An empty list prints as [].
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& entry = entries_[i];
      if (entry.rule->side == Side::Host) ++host;
      std::fprintf(file,
                   "%s\n    {\"rule\": %s, \"by\": \"%s\", \"source\": %s, \"meaning\": %s, "
                   "\"call\": %s, \"count\": %llu}",
                   i == 0 ? "" : ",", JsonText(entry.rule->name).c_str(),
                   SideName(entry.rule->side), JsonText(entry.rule->source).c_str(),
                   JsonText(entry.rule->meaning).c_str(), JsonText(entry.call).c_str(),
                   static_cast<unsigned long long>(entry.count));
    }
    std::fprintf(file, "%s],\n", entries_.empty() ? "" : "\n  ");
    if (tracing_) {
      std::fprintf(file, "  \"trace\": [");
      for (size_t i = 0; i < trace_.size(); ++i)
        std::fprintf(file, "%s\n    %s", i == 0 ? "" : ",", JsonText(trace_[i]).c_str());
      std::fprintf(file, "%s],\n", trace_.empty() ? "" : "\n  ");
    }
    std::fprintf(file, "  \"breachCount\": %zu,\n  \"byHost\": %zu,\n  \"byModule\": %zu\n}\n",
                 entries_.size(), host, entries_.size() - host);
    std::fclose(file);
  }

  std::recursive_mutex lock_;
  std::string program_;
  std::string module_;
  std::string textPath_;
  std::string jsonPath_;
  bool json_;
  bool tracing_;
  std::vector<Entry> entries_;
  std::vector<std::string> trace_;
};

// Made on first use and freed at the very end: the unload writes it last.
Report* report = nullptr;

Report& TheReport() {
  if (report == nullptr) report = new Report;
  return *report;
}

}  // namespace

void Breach(const Rule& rule, const std::string& call) { TheReport().Add(rule, call); }
bool Tracing() { return TheReport().Tracing(); }
void Trace(const std::string& line) { TheReport().Trace(line); }
void SetModulePath(const std::string& path) { TheReport().SetModule(path); }
void WriteReport() { TheReport().Write(); }
// Use after this makes a new, empty Report, whose first write replaces the file, so call it once
// no breach or trace can follow.
void FreeReport() {
  delete report;
  report = nullptr;
}

}  // namespace zel::probe
