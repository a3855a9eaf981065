/*
 * Starts the running program again as a child with its output in a temporary file, and works out
 * how that child ended. The Windows and POSIX halves supply the same functions around their own
 * Native; End is shared. A caller runs PrepareForChildren, then Start, polls Ended or gives up
 * with Kill, and only then calls End, which reads the file. Ended and Kill settle ended_ and end_
 * once, and after that neither touches the process again.
 */
#include "child_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zel::validate {

#if defined(_WIN32)

struct ChildProcess::Native {
  HANDLE process = nullptr;
  // May stay null: the job is optional, and each use tests for it first.
  HANDLE job = nullptr;
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so the empty state differs
  // from the two handles above.
  HANDLE output = INVALID_HANDLE_VALUE;
};

namespace {

// Converts UTF-8 in two calls, the first only measuring. An empty text returns early because
// MultiByteToWideChar treats a length of 0 as an error.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// One argument as the C runtime splits a command line.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t ch : arg) {
    if (ch == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are special only before a quote, so a run is held back until the next character
    // is known. Before a quote it is doubled, plus one to escape the quote: one backslash and a
    // quote become three backslashes and a quote. Before anything else it is copied as it is.
    out.append(ch == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(ch);
  }
  // A run at the end meets the closing quote, so it is doubled; otherwise the last backslash would
  // escape that quote and the next argument would run into this one.
  out.append(2 * slashes, L'\\');
  return out + L"\"";
}

std::string ExceptionName(DWORD code) {
  switch (code) {
    case 0xC0000005: return "access violation";
    case 0xC000001D: return "illegal instruction";
    case 0xC0000094: return "integer division by zero";
    case 0xC00000FD: return "stack overflow";
    case 0xC0000409: return "stack buffer overrun";
    case 0x80000003: return "breakpoint";
    default: return "an unhandled exception";
  }
}

LONG WINAPI EndWithCode(EXCEPTION_POINTERS* info) {
  // TerminateProcess does not flush the C runtime's buffers, so lines already printed would be
  // lost without this.
  std::fflush(stdout);
  // The exception code becomes the exit code, from which Ended in the parent recognises a crash.
  TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::string ProgramPath() {
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(n), out.data(), size, nullptr, nullptr);
  return out;
}

void BecomeCheckProcess() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndWithCode);
}

void PrepareForChildren() {}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& args, std::string* error) {
  std::unique_ptr<ChildProcess> child(new ChildProcess());
  child->native_ = std::make_unique<Native>();
  Native& n = *child->native_;
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  // GetTempFileNameW with 0 creates the file to reserve its name; CREATE_ALWAYS below then opens
  // that same file.
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"zel", 0, name) == 0) {
    *error = "no temporary file for the check's output";
    return nullptr;
  }
  // TRUE makes the handle inheritable; without it the child could not use it as its standard
  // output.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  n.output = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (n.output == INVALID_HANDLE_VALUE) {
    *error = "cannot open a temporary file for the check's output";
    return nullptr;
  }
  std::wstring line = Quoted(Wide(ProgramPath()));
  for (const std::string& arg : args) line += L" " + Quoted(Wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // Output and error share one handle and so one file position, which keeps them in the order
  // written.
  startup.hStdOutput = n.output;
  startup.hStdError = n.output;
  PROCESS_INFORMATION info{};
  n.job = CreateJobObjectW(nullptr, nullptr);
  // CreateProcessW may write into the command line, hence the string's own buffer. The child
  // starts suspended so that it is in the job before it runs; a process it started earlier would
  // escape the job.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &info)) {
    *error = "cannot start " + ProgramPath() + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  if (n.job != nullptr) AssignProcessToJobObject(n.job, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  n.process = info.hProcess;
  return child;
}

ChildProcess::~ChildProcess() {
  if (!native_) return;
  if (!ended_) Kill();
  if (native_->process) CloseHandle(native_->process);
  if (native_->job) CloseHandle(native_->job);
  if (native_->output != INVALID_HANDLE_VALUE) CloseHandle(native_->output);
}

bool ChildProcess::Ended() {
  if (ended_) return true;
  // A wait of 0 ms only asks for the state.
  if (WaitForSingleObject(native_->process, 0) != WAIT_OBJECT_0) return false;
  ended_ = true;
  DWORD code = 0;
  GetExitCodeProcess(native_->process, &code);
  // What the check started goes with it.
  if (native_->job) TerminateJobObject(native_->job, 1);
  end_.code = static_cast<int>(code);
  // These are the codes EndWithCode leaves for a fatal exception, with the breakpoint's lower code
  // named separately. Any smaller code stays a normal exit.
  if (code >= 0xC0000000u || code == 0x80000003u) {
    end_.how = ChildEnd::Crashed;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    end_.crash = std::string("exception ") + hex + " (" + ExceptionName(code) + ")";
  }
  return true;
}

void ChildProcess::Kill() {
  if (ended_) return;
  if (native_->job) TerminateJobObject(native_->job, 1);
  TerminateProcess(native_->process, 1);
  // Termination is asynchronous, so this waits for it, but for 5 seconds at most.
  WaitForSingleObject(native_->process, 5000);
  ended_ = killed_ = true;
  end_.how = ChildEnd::TimedOut;
}

std::string ChildProcess::ReadOutput() {
  std::string text;
  SetFilePointer(native_->output, 0, nullptr, FILE_BEGIN);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(native_->output, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  return text;
}

#else

struct ChildProcess::Native {
  pid_t pid = -1;
  std::FILE* output = nullptr;
};

namespace {

std::string SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGKILL: return "SIGKILL";
    case SIGTERM: return "SIGTERM";
    default: return "another signal";
  }
}

}  // namespace

std::string ProgramPath() {
  char path[4096];
  // readlink adds no terminator, so the string is built from the returned length. A failure gives
  // an empty path.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

void BecomeCheckProcess() {}

void PrepareForChildren() {
  // A sanitizer's report ends the child with a signal, not an exit code a
  // check could have chosen.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const std::string options = std::getenv(name) ? std::getenv(name) : "";
    // Appended after the user's own options, because the sanitizers let a later setting override
    // an earlier one.
    setenv(name, (options + (options.empty() ? "" : ":") + "abort_on_error=1").c_str(), 1);
  }
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& args, std::string* error) {
  std::unique_ptr<ChildProcess> child(new ChildProcess());
  child->native_ = std::make_unique<Native>();
  Native& n = *child->native_;
  n.output = std::tmpfile();
  if (n.output == nullptr) {
    *error = std::string("no temporary file for the check's output: ") + std::strerror(errno);
    return nullptr;
  }
  const std::string program = ProgramPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Empties the stdio buffers so that fork does not copy pending output into the child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("cannot start a check: ") + std::strerror(errno);
    return nullptr;
  }
  if (pid == 0) {
    // Done before execv so that whatever the program starts is born into the group.
    setpgid(0, 0);
    const int fd = fileno(n.output);
    // Both descriptors refer to one open file and share its offset, so neither stream overwrites
    // the other.
    dup2(fd, 1);
    dup2(fd, 2);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, and Ended sees plain exit code 127.
    _exit(127);
  }
  setpgid(pid, pid);  // whichever of the two runs first
  n.pid = pid;
  return child;
}

ChildProcess::~ChildProcess() {
  if (!native_) return;
  if (!ended_) Kill();
  if (native_->output) std::fclose(native_->output);
}

bool ChildProcess::Ended() {
  if (ended_) return true;
  int status = 0;
  // WNOHANG gives 0 while the child runs. Success also reaps the child, so its status can be had
  // only once and end_ must keep it.
  if (waitpid(native_->pid, &status, WNOHANG) != native_->pid) return false;
  ended_ = true;
  // What the check started goes with it.
  kill(-native_->pid, SIGKILL);
  if (WIFSIGNALED(status)) {
    end_.how = ChildEnd::Crashed;
    end_.code = WTERMSIG(status);
    end_.crash = "signal " + std::to_string(end_.code) + " (" + SignalName(end_.code) + ")";
  } else {
    end_.code = WEXITSTATUS(status);
  }
  return true;
}

void ChildProcess::Kill() {
  // A child already seen to end keeps its result and is not turned into a timeout.
  if (ended_) return;
  kill(-native_->pid, SIGKILL);
  // Reaches the child itself even if its process group was never set up.
  kill(native_->pid, SIGKILL);
  int status = 0;
  // Can block without a limit, since SIGKILL cannot be caught; it also reaps the child.
  waitpid(native_->pid, &status, 0);
  ended_ = killed_ = true;
  end_.how = ChildEnd::TimedOut;
}

std::string ChildProcess::ReadOutput() {
  std::string text;
  std::fflush(native_->output);
  // The offset is shared with the child, so rewinding while it still runs would make it write over
  // its earlier output.
  std::rewind(native_->output);
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, native_->output)) > 0) text.append(chunk, got);
  return text;
}

#endif

ChildEnd ChildProcess::End() {
  // Reads from the start of the file each time, so a second call returns the whole output again.
  end_.output = ReadOutput();
  return end_;
}

}  // namespace zel::validate
