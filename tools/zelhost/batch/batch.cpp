#include "tools/zelhost/batch/batch.h"

#include <csignal>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zel::tool {
namespace {

constexpr int kFailed = 1;
constexpr int kCutShort = 3;

unsigned Cores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// What one file frees, the next takes again: the heap keeps its top rather
// than giving it back to the system and asking for it once more.
void KeepTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

int RunHere(const BatchWork& work) {
  if (int code = work.begin()) return code;
  int code = 0;
  for (size_t i = 0; i < work.files; ++i) code = WorseExit(code, work.run(i));
  return WorseExit(code, work.end());
}

}  // namespace

int WorseExit(int a, int b) {
  auto rank = [](int code) { return code == 0 ? 0 : code == kCutShort ? 1 : 2; };
  return rank(a) >= rank(b) ? a : b;
}

unsigned JobsOption(const CommandLine& line) {
  auto text = line.Value("-j");
  if (!text) text = line.Value("--jobs");
  if (!text) return 1;
  if (line.Value("-j") && line.Value("--jobs")) throw UsageError{"-j and --jobs do not go together"};
  if (text->empty() || text->size() > 4 || text->find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{"-j takes a number of processes from 0 (one per core) to 9999, not " + *text};
  const unsigned jobs = static_cast<unsigned>(std::stoul(*text));
  return jobs == 0 ? Cores() : jobs;
}

int RunBatch(const BatchWork& work, unsigned jobs) {
  if (jobs > work.files) jobs = static_cast<unsigned>(work.files);
#if !defined(_WIN32)
  // A reader of the lines that goes away (`| head -1`) makes their writes
  // fail, which main reports at the end; it must not end the run, whose
  // files are still to convert.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  KeepTheHeap();  // workers forked later keep it as well
  if (jobs <= 1) return RunHere(work);
  return RunInWorkers(work, jobs);
}

}  // namespace zel::tool
