/*
 * Collects breaches, notes and trace lines in one process-wide Report and writes them out as text
 * and, on request, JSON. The free functions at the end reach it through TheReport, which makes it
 * on first use; repeats are folded into one entry, and writes caused by breaches are spaced out.
 * At the unload EndReport writes once more and leaves the state as tab-separated lines, which the
 * constructor of the next load's Report reads back; FreeReport has to come after that. One
 * recursive mutex guards the contents, since the public methods call one another while holding it.
 */
#include "probe/report.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "probe/carried_state.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace zel::probe {
namespace {

// Keeps the call text of the first sighting; later ones that share its key only raise the count.
struct Entry {
  const Rule* rule;  // null for a note
  std::string call;
  uint64_t count;
};

// Breaches of a rule by the same operation of the same object are one entry,
// whatever their arguments: HostStream#1.Tell of "HostStream#1.Tell() -> 9".
std::string KeyOf(const std::string& call) { return call.substr(0, call.find_first_of("(:")); }

constexpr auto kRewriteEvery = std::chrono::milliseconds(100);

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Empty when the platform gives no name; the default report path then has no folder and falls in
// the current directory.
std::string ProgramPath() {
  char name[4096] = {};
#if defined(_WIN32)
  GetModuleFileNameA(nullptr, name, sizeof name - 1);
#else
  if (readlink("/proc/self/exe", name, sizeof name - 1) < 0) name[0] = '\0';
#endif
  return name;
}

unsigned long ProcessNumber() {
#if defined(_WIN32)
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

std::string Folder(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A regular file reached through links is replaced where it is.
std::string Target(const std::string& path) {
#if defined(_WIN32)
  return path;
#else
  // Without this the rename in Put would replace the link itself. realpath fails for a file that
  // does not exist yet, and then the path is used as given.
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
#endif
}

bool Replace(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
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

// One field of a carried line: no tab or line break inside.
std::string Field(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Undoes Field: a backslash before t or n becomes the tab or line break, before anything else it
// yields that character. A lone backslash at the end is kept.
std::string Unfield(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return out;
}

// Empty fields are kept, which Restore relies on: a note's line starts with a tab, so the first of
// its three fields is empty.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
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
    // The ending is replaced only at the very end of the path: run.txt has its dot at 3, and 3 + 4
    // is its length, so it gives run.json; a.txt.old has it at 1, and 5 is not 9, so it gives
    // a.txt.old.json.
    const size_t dot = textPath_.rfind(".txt");
    jsonPath_ = dot != std::string::npos && dot + 4 == textPath_.size()
                    ? textPath_.substr(0, dot) + ".json"
                    : textPath_ + ".json";
    std::string carried;
    if (TakeCarried(&carried)) Restore(carried);
    // Added after Restore, which overwrites loads_ with the count of the earlier loads.
    ++loads_;
  }

  void Add(const Rule* rule, const std::string& call) {
    std::string line;
    {
      std::lock_guard<std::recursive_mutex> hold(lock_);
      bool found = false;
      for (Entry& entry : entries_) {
        if (entry.rule == rule && KeyOf(entry.call) == KeyOf(call)) {
          ++entry.count;
          found = true;
          break;
        }
      }
      if (!found) entries_.push_back(Entry{rule, call, 1});
      // A note marks nothing as due; it reaches the file with whatever write comes next.
      if (rule == nullptr) return;
      line = std::string("zelprobe: breach of ") + rule->name + " by the " + SideName(rule->side) +
             ": " + call + "\n";
      if (tracing_) trace_.push_back("BREACH " + std::string(rule->name) + ": " + call);
      due_ = true;
      WriteIfDue();
    }
#if defined(_WIN32)
    OutputDebugStringA(line.c_str());
#endif
  }

  // Matches by key, not by full text, and drops the whole entry whatever its count. Nothing is
  // written here: the file catches up at the next write.
  void Remove(const Rule* rule, const std::string& call) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (entry->rule == rule && KeyOf(entry->call) == KeyOf(call)) {
        entries_.erase(entry);
        due_ = true;
        return;
      }
    }
  }

  bool Tracing() const { return tracing_; }
  void Trace(const std::string& line) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    trace_.push_back(line);
  }
  void SetModule(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    module_ = path;
  }

  // A hint read without the lock; WriteIfDue looks again while holding it.
  bool Due() const { return due_.load(std::memory_order_relaxed); }

  void WriteIfDue() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // When it is too early, due_ stays set. After a write at 0 ms, a breach at 40 ms waits, and
    // one at 120 ms writes both.
    if (due_ && std::chrono::steady_clock::now() - written_ >= kRewriteEvery) Write();
  }

  void Write() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Cleared before the attempt, and the time is taken even if it fails, so a path that cannot be
    // written is not tried again until something new is due or Write is called directly.
    due_ = false;
    written_ = std::chrono::steady_clock::now();
    Put(textPath_, Text());
    if (json_) Put(jsonPath_, Json());
  }

  // For the next load in this process.
  void Leave() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The loads, warned and trace lines have two fields and an entry has three; Restore tells them
    // apart by that. A rule's name goes in unescaped and a note's is empty, so a note x seen twice
    // becomes a tab, 2, a tab and x.
    std::string text = "loads\t" + std::to_string(loads_) + "\n";
    if (warned_) text += "warned\t1\n";
    for (const Entry& entry : entries_)
      text += std::string(entry.rule != nullptr ? entry.rule->name : "") + "\t" +
              std::to_string(entry.count) + "\t" + Field(entry.call) + "\n";
    for (const std::string& line : trace_) text += "trace\t" + Field(line) + "\n";
    LeaveCarried(text);
  }

 private:
  void Restore(const std::string& carried) {
    size_t start = 0;
    for (size_t end; (end = carried.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::vector<std::string> fields = Split(carried.substr(start, end - start));
      if (fields.size() == 2 && fields[0] == "loads") {
        loads_ = std::strtoul(fields[1].c_str(), nullptr, 10);
      } else if (fields.size() == 2 && fields[0] == "warned") {
        warned_ = true;  // said once in the process, not once a load
      } else if (fields.size() == 2 && fields[0] == "trace") {
        trace_.push_back(Unfield(fields[1]));
      } else if (fields.size() == 3) {
        const Rule* rule = fields[0].empty() ? nullptr : rules::Named(fields[0]);
        // A name no rule has is dropped: kept with a null rule, it would turn into a note.
        if (rule == nullptr && !fields[0].empty()) continue;
        entries_.push_back(Entry{rule, Unfield(fields[2]), std::strtoull(fields[1].c_str(), nullptr, 10)});
      }
    }
  }

  // Written beside the file, then renamed over it: a reader never sees it
  // half written. A path that cannot be written is said once.
  void Put(const std::string& path, const std::string& text) {
    const std::string target = Target(path);
    // It lies in the target's own folder, so the rename does not have to cross file systems; the
    // process number keeps two processes from sharing a part file.
    const std::string part = target + ".part" + std::to_string(ProcessNumber());
    std::FILE* file = std::fopen(part.c_str(), "wb");
    bool done = file != nullptr;
    int error = done ? 0 : errno;
    if (done) {
      done = std::fwrite(text.data(), 1, text.size(), file) == text.size();
      if (!done) error = errno;
      // fclose comes first in the test so that it runs after a failed write too. It can also be
      // the point where buffered bytes fail to go out. An error already noted is not overwritten.
      if (std::fclose(file) != 0 && done) {
        done = false;
        error = errno;
      }
      if (done && !Replace(part, target)) {
        done = false;
        error = errno;
      }
      if (!done) std::remove(part.c_str());
    }
    if (!done && !warned_) {
      warned_ = true;
      std::fprintf(stderr, "zelprobe: cannot write the report to %s: %s\n", path.c_str(),
                   error != 0 ? std::strerror(error) : "the file system refused it");
    }
  }

  // Counts entries, not sightings: one host entry seen 5 times and one module entry seen once give
  // 2, with 1 in host. Callers subtract to get the module's share.
  size_t Breaches(size_t* host) const {
    size_t all = 0;
    *host = 0;
    for (const Entry& entry : entries_) {
      if (entry.rule == nullptr) continue;
      ++all;
      if (entry.rule->side == Side::Host) ++*host;
    }
    return all;
  }

  static std::string Times(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " time" : " times");
  }

  std::string Text() const {
    std::string out = "zelprobe report\nhost program: " + program_ + "\nmodule: " + module_ +
                      "\nprocess: " + std::to_string(ProcessNumber()) + ", the probe loaded " +
                      Times(loads_) + "\n";
    size_t number = 0;
    for (const Entry& entry : entries_) {
      if (entry.rule == nullptr) continue;
      out += "\nbreach " + std::to_string(++number) + ": " + entry.rule->name + " (by the " +
             SideName(entry.rule->side) + ")\n  rule: " + entry.rule->meaning + "\n  source: " +
             entry.rule->source + "\n  call: " + entry.call + "\n  seen: " + Times(entry.count) +
             "\n";
    }
    number = 0;
    for (const Entry& entry : entries_) {
      if (entry.rule != nullptr) continue;
      out += "\nnote " + std::to_string(++number) + ": " + entry.call + "\n  seen: " +
             Times(entry.count) + "\n";
    }
    if (tracing_) {
      out += "\ntrace:\n";
      for (const std::string& line : trace_) out += line + "\n";
    }
    size_t host = 0;
    const size_t all = Breaches(&host);
    out += "\nzelprobe: " + std::to_string(all) + (all == 1 ? " breach (" : " breaches (") +
           std::to_string(host) + " by the host, " + std::to_string(all - host) +
           " by the module)\n";
    return out;
  }

  std::string Json() const {
    std::string out = "{\n  \"program\": " + JsonText(program_) + ",\n  \"module\": " +
                      JsonText(module_) + ",\n  \"loads\": " + std::to_string(loads_) +
                      ",\n  \"breaches\": [";
    // True until an element is written: it drops the comma before the first one and lets an empty
    // array close as [].
    bool first = true;
    for (const Entry& entry : entries_) {
      if (entry.rule == nullptr) continue;
      out += std::string(first ? "" : ",") + "\n    {\"rule\": " + JsonText(entry.rule->name) +
             ", \"by\": \"" + SideName(entry.rule->side) + "\", \"source\": " +
             JsonText(entry.rule->source) + ", \"meaning\": " + JsonText(entry.rule->meaning) +
             ", \"call\": " + JsonText(entry.call) + ", \"count\": " +
             std::to_string(entry.count) + "}";
      first = false;
    }
    out += std::string(first ? "" : "\n  ") + "],\n  \"notes\": [";
    first = true;
    for (const Entry& entry : entries_) {
      if (entry.rule != nullptr) continue;
      out += std::string(first ? "" : ",") + "\n    {\"note\": " + JsonText(entry.call) +
             ", \"count\": " + std::to_string(entry.count) + "}";
      first = false;
    }
    out += std::string(first ? "" : "\n  ") + "],\n";
    if (tracing_) {
      out += "  \"trace\": [";
      for (size_t i = 0; i < trace_.size(); ++i)
        out += std::string(i == 0 ? "" : ",") + "\n    " + JsonText(trace_[i]);
      out += std::string(trace_.empty() ? "" : "\n  ") + "],\n";
    }
    size_t host = 0;
    const size_t all = Breaches(&host);
    out += "  \"breachCount\": " + std::to_string(all) + ",\n  \"byHost\": " +
           std::to_string(host) + ",\n  \"byModule\": " + std::to_string(all - host) + "\n}\n";
    return out;
  }

  // Recursive because Add calls WriteIfDue, which calls Write, and each of them takes it.
  std::recursive_mutex lock_;
  std::string program_;
  std::string module_;
  std::string textPath_;
  std::string jsonPath_;
  bool json_;
  bool tracing_;
  bool warned_ = false;
  unsigned long loads_ = 0;
  std::atomic<bool> due_{false};
  std::chrono::steady_clock::time_point written_{};
  std::vector<Entry> entries_;
  std::vector<std::string> trace_;
};

// Made on first use and freed at the very end: the unload writes it last.
std::atomic<Report*> report{nullptr};
std::mutex making;

// The acquire load pairs with the release store, so a thread that sees the pointer also sees the
// finished Report. The second look, under the mutex, keeps two threads racing on the first call
// from each making one.
Report& TheReport() {
  Report* made = report.load(std::memory_order_acquire);
  if (made != nullptr) return *made;
  std::lock_guard<std::mutex> hold(making);
  if (report.load() == nullptr) report.store(new Report, std::memory_order_release);
  return *report.load();
}

}  // namespace

void Breach(const Rule& rule, const std::string& call) { TheReport().Add(&rule, call); }
void Note(const std::string& text) { TheReport().Add(nullptr, text); }
void Withdraw(const Rule& rule, const std::string& call) { TheReport().Remove(&rule, call); }
bool Tracing() { return TheReport().Tracing(); }
void Trace(const std::string& line) { TheReport().Trace(line); }
void SetModulePath(const std::string& path) { TheReport().SetModule(path); }
void WriteReport() { TheReport().Write(); }
// Makes no Report of its own: while there is none, nothing can be waiting.
void WriteReportIfDue() {
  Report* made = report.load(std::memory_order_acquire);
  if (made != nullptr && made->Due()) made->WriteIfDue();
}
// Write goes first: if it fails and sets warned_, Leave still carries that, and the next load does
// not repeat the message.
void EndReport() {
  TheReport().Write();
  TheReport().Leave();
}
// No other thread may still be in a call on the Report. A later Breach, Note or Trace would make a
// new one.
void FreeReport() {
  delete report.exchange(nullptr);
}

}  // namespace zel::probe
