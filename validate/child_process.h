#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zel::validate {

// How a child process ended.
struct ChildEnd {
  enum How { Exited, Crashed, TimedOut } how = Exited;
  int code = 0;              // the exit code, the signal or the exception code
  std::string crash;         // "signal 11 (SIGSEGV)", "exception 0xC0000005 (access violation)"
  std::string output;        // standard output and error together
};

// This program started again with other arguments, in a process group (a
// job object on Windows) of its own, so that it can be killed with
// everything it started. Its output goes to a temporary file that is gone
// when the object is.
class ChildProcess {
 public:
  // Null, with the reason, when it cannot be started.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args, std::string* error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // True once the process has ended; never waits.
  bool Ended();
  // Kills the process and all it started.
  void Kill();
  // What happened, once Ended or Kill; Kill makes it TimedOut.
  ChildEnd End();

 private:
  ChildProcess() = default;
  std::string ReadOutput();

  struct Native;
  std::unique_ptr<Native> native_;
  bool ended_ = false;
  bool killed_ = false;
  ChildEnd end_;
};

// The path of the running program.
std::string ProgramPath();

// Prepares this process to be a check's child: a crash ends it at once with
// its exception code (no error box, no debugger), on Windows; nothing to do
// elsewhere.
void BecomeCheckProcess();

// Before children are started: sanitizer reports end a child with a crash.
void PrepareForChildren();

}  // namespace zel::validate
