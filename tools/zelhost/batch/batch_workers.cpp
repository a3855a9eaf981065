#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "tools/zelhost/batch/batch.h"
#include "tools/zelhost/text/messages.h"
#include "tools/zelhost/output/process_id.h"
#include "tools/zelhost/output/temporary_files.h"

namespace zel::tool {
namespace {

// A worker takes a file's index from its orders and answers with the index
// and the file's exit code once every line about the file is written.
constexpr uint32_t kReady = UINT32_MAX;
struct Answer {
  uint32_t file;
  int32_t code;
};

constexpr int kFailed = 1;
// Files given to a worker at a time: one, so a slow file holds up no other
// while another worker is free.
constexpr size_t kAhead = 1;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int g_wakeUp = -1;  // the write end of the pipe a caught signal is told through

extern "C" void TellOfSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = write(g_wakeUp, &number, 1);
  errno = saved;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Pipe {
  int read = -1, write = -1;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  return {fds[0], fds[1]};
}

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the child: runs the files it is given until its orders end.
[[noreturn]] void ServeOrders(const BatchWork& work, int orders, int answers) {
  int code = work.begin();
  const Answer ready{kReady, code};
  std::fflush(nullptr);
  if (code == 0 && WriteAll(answers, &ready, sizeof ready)) {
    uint32_t file;
    while (ReadAll(orders, &file, sizeof file) && file < work.files) {
      const int result = work.run(file);
      std::fflush(nullptr);
      const Answer done{file, result};
      if (!WriteAll(answers, &done, sizeof done)) break;
    }
    code = work.end();
  }
  std::fflush(nullptr);
  _exit(code);
}

// What the parent knows of one worker.
struct Worker {
  pid_t pid = -1;
  int orders = -1;   // parent to worker: indexes
  int answers = -1;  // worker to parent: Answer records
  int out = -1, err = -1;
  std::string outText, errText;  // what came since the last answer
  bool ready = false;
  std::deque<size_t> files;      // given and not answered, the first running
  bool Alive() const { return answers >= 0 || out >= 0 || err >= 0; }
};

// One file's lines and code, held until every earlier file's are out.
struct Outcome {
  bool done = false;
  std::string out, err;
  int code = 0;
};

class Workers {
 public:
  Workers(const BatchWork& work, unsigned jobs) : work_(work), outcomes_(work.files) {
    workers_.resize(jobs);
  }

  int Run() {
    const Pipe wake = MakePipe();
    if (wake.read < 0) return Fail("cannot make a pipe for the worker processes");
    fcntl(wake.write, F_SETFL, O_NONBLOCK);
    wake_ = wake;
    g_wakeUp = wake.write;
    struct sigaction previous[std::size(kSignals) + 1];
    CatchSignals(previous);
    for (Worker& worker : workers_)
      if (!Start(worker, previous)) break;
    int caught = 0;
    while (caught == 0 && AnyAlive()) caught = Wait(wake.read);
    if (caught != 0) {
      interrupted_ = true;
      for (Worker& worker : workers_)
        if (worker.pid > 0) kill(worker.pid, caught);
    }
    Reap();
    Restore(previous);
    Close(wake_.read);
    Close(wake_.write);
    if (caught != 0) {
      std::signal(caught, SIG_DFL);
      std::raise(caught);
    }
    for (size_t i = printed_; i < outcomes_.size(); ++i)
      if (!outcomes_[i].done) {
        std::fprintf(stderr, "zelhost: %s: not done: the worker processes given it ended first\n",
                     work_.name(i).c_str());
        code_ = WorseExit(code_, kFailed);
      }
    return code_;
  }

 private:
  int Fail(const char* why) {
    std::fprintf(stderr, "zelhost: %s\n", why);
    return kFailed;
  }

  // Told through the pipe, so a signal between the checks and poll is not
  // missed. A signal already ignored (nohup) stays ignored. A worker gone
  // makes a write of its orders fail, not the parent die.
  void CatchSignals(struct sigaction* previous) {
    sigaction(SIGPIPE, nullptr, &previous[std::size(kSignals)]);
    std::signal(SIGPIPE, SIG_IGN);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], nullptr, &previous[i]);
      if (previous[i].sa_handler == SIG_IGN) continue;
      struct sigaction tell = {};
      tell.sa_handler = TellOfSignal;
      sigemptyset(&tell.sa_mask);
      tell.sa_flags = SA_RESTART;
      sigaction(kSignals[i], &tell, nullptr);
    }
  }

  static void Restore(const struct sigaction* previous) {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    sigaction(SIGPIPE, &previous[std::size(kSignals)], nullptr);
  }

  // In a new worker: the parent's ends of the other workers' pipes are not
  // its own to hold, or a worker would never see its orders end.
  void LetGoOfTheOthers() {
    for (Worker& other : workers_)
      for (int* fd : {&other.orders, &other.answers, &other.out, &other.err}) Close(*fd);
    Close(wake_.read);
    Close(wake_.write);
  }

  bool Start(Worker& worker, const struct sigaction* previous) {
    const Pipe orders = MakePipe(), answers = MakePipe(), out = MakePipe(), err = MakePipe();
    if (orders.read < 0 || answers.read < 0 || out.read < 0 || err.read < 0) {
      for (Pipe p : {orders, answers, out, err}) {
        Close(p.read);
        Close(p.write);
      }
      return false;
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      // The parent's end does not outlive it: a worker left alone is told to
      // stop as an interrupted run is, and cleans up as one does.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(kFailed);
      Restore(previous);
      StartTemporariesAfresh();
      ForgetProcessId();
      LetGoOfTheOthers();
      for (int fd : {orders.write, answers.read, out.read, err.read}) close(fd);
      dup2(out.write, 1);
      dup2(err.write, 2);
      close(out.write);
      close(err.write);
      ServeOrders(work_, orders.read, answers.write);
    }
    for (int fd : {orders.read, answers.write, out.write, err.write}) close(fd);
    if (pid < 0) {
      for (int fd : {orders.write, answers.read, out.read, err.read}) close(fd);
      return false;
    }
    worker.pid = pid;
    worker.orders = orders.write;
    worker.answers = answers.read;
    worker.out = out.read;
    worker.err = err.read;
    for (int fd : {worker.out, worker.err}) fcntl(fd, F_SETFL, O_NONBLOCK);
    return true;
  }

  bool AnyAlive() const {
    for (const Worker& worker : workers_)
      if (worker.Alive()) return true;
    return false;
  }

  // Waits for something from a worker or a signal: the signal, or 0.
  int Wait(int wake) {
    std::vector<pollfd> fds{{wake, POLLIN, 0}};
    std::vector<std::pair<Worker*, int*>> owners{{nullptr, nullptr}};
    for (Worker& worker : workers_)
      for (int* fd : {&worker.out, &worker.err, &worker.answers})
        if (*fd >= 0) {
          fds.push_back({*fd, POLLIN, 0});
          owners.push_back({&worker, fd});
        }
    if (poll(fds.data(), fds.size(), -1) < 0) return 0;
    if (fds[0].revents != 0) {
      unsigned char number = 0;
      if (read(wake, &number, 1) == 1) return number;
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      Worker& worker = *owners[i].first;
      int* fd = owners[i].second;
      if (fds[i].revents == 0 || *fd < 0) continue;  // closed by an earlier step
      if (fd == &worker.answers) Answered(worker);
      else Take(worker, *fd);
    }
    return 0;
  }

  // Reads what a worker printed; at the end of it, closes it.
  void Take(Worker& worker, int& fd) {
    std::string& text = &fd == &worker.out ? worker.outText : worker.errText;
    char block[16384];
    for (;;) {
      const ssize_t n = read(fd, block, sizeof block);
      if (n > 0) {
        text.append(block, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) Close(fd);
      return;
    }
  }

  void Answered(Worker& worker) {
    Answer answer;
    if (!ReadAll(worker.answers, &answer, sizeof answer)) {
      Ended(worker);
      return;
    }
    // Everything printed before the answer is in the pipes already.
    Take(worker, worker.out);
    Take(worker, worker.err);
    if (answer.file == kReady) {
      worker.ready = true;
    } else if (!worker.files.empty() && answer.file == worker.files.front()) {
      worker.files.pop_front();
      Settle(answer.file, std::move(worker.outText), std::move(worker.errText), answer.code);
    }
    worker.outText.clear();
    worker.errText.clear();
    Give(worker);
  }

  // Hands the worker files up to kAhead, and ends its orders when none is
  // left and it has answered for all it had: what it prints after its last
  // answer (its end) then never arrives beside that file's lines.
  void Give(Worker& worker) {
    while (worker.orders >= 0 && worker.files.size() < kAhead &&
           (!returned_.empty() || next_ < work_.files)) {
      const size_t file = returned_.empty() ? next_ : returned_.front();
      const uint32_t order = static_cast<uint32_t>(file);
      if (!WriteAll(worker.orders, &order, sizeof order)) break;
      worker.files.push_back(file);
      if (returned_.empty()) ++next_;
      else returned_.pop_front();
    }
    if (returned_.empty() && next_ >= work_.files && worker.files.empty()) Close(worker.orders);
  }

  // A worker whose answers ended: done, or gone in the middle of a file.
  void Ended(Worker& worker) {
    Close(worker.answers);
    Close(worker.orders);
    Take(worker, worker.out);
    Take(worker, worker.err);
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) || !worker.files.empty()) {
      // Killed, or gone in the middle of a file, it may not have removed its
      // temporary files (an input's copy, an output under its temporary
      // name): they are its parent's to remove.
      RemoveTemporariesOf(worker.pid, SystemTemporaryFolder());
      if (!work_.outputFolder.empty()) RemoveTemporariesOf(worker.pid, work_.outputFolder);
    }
    worker.pid = -1;
    for (int* fd : {&worker.out, &worker.err}) {
      fcntl(*fd, F_SETFL, 0);
      if (*fd >= 0) Take(worker, *fd);
      Close(*fd);
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (interrupted_) {
      // The run dies of the signal it was sent; the files it stopped are
      // not failures to speak of.
    } else if (!worker.files.empty()) {
      const std::string how = WIFSIGNALED(status)
                                  ? "by signal " + std::to_string(WTERMSIG(status))
                                  : "with exit code " + std::to_string(WEXITSTATUS(status));
      const size_t file = worker.files.front();
      worker.errText += "zelhost: " + work_.name(file) +
                        ": failed: the worker process running it ended " + how + "\n";
      Settle(file, std::move(worker.outText), std::move(worker.errText), kFailed);
      // The files it had not begun go to the others.
      returned_.insert(returned_.end(), worker.files.begin() + 1, worker.files.end());
      worker.files.clear();
      for (Worker& other : workers_)
        if (other.ready) Give(other);
    } else {
      // What a worker says outside any file (a module it cannot load, books
      // that do not balance) is said once, however many workers say it.
      if (!worker.errText.empty() && worker.errText != lastWords_) {
        lastWords_ = worker.errText;
        std::fputs(worker.errText.c_str(), stderr);
      }
      std::fputs(worker.outText.c_str(), stdout);
      std::fflush(nullptr);
      if (!clean) code_ = WorseExit(code_, WIFEXITED(status) ? WEXITSTATUS(status) : kFailed);
    }
    worker.outText.clear();
    worker.errText.clear();
  }

  void Settle(size_t file, std::string out, std::string err, int code) {
    outcomes_[file] = {true, std::move(out), std::move(err), code};
    code_ = WorseExit(code_, code);
    // Standard error first: a file's warnings come before its "wrote" line.
    for (; printed_ < outcomes_.size() && outcomes_[printed_].done; ++printed_) {
      Outcome& o = outcomes_[printed_];
      std::fputs(o.err.c_str(), stderr);
      std::fputs(o.out.c_str(), stdout);
      FlushText();
      o.out.clear();
      o.err.clear();
    }
  }

  void Reap() {
    for (Worker& worker : workers_) {
      if (worker.pid <= 0) continue;
      Close(worker.orders);
      while (worker.answers >= 0) Answered(worker);
    }
  }

  const BatchWork& work_;
  std::vector<Worker> workers_;
  std::vector<Outcome> outcomes_;
  size_t next_ = 0, printed_ = 0;
  std::deque<size_t> returned_;  // given to a worker that ended before it began them
  int code_ = 0;
  std::string lastWords_;
  Pipe wake_;
  bool interrupted_ = false;
};

}  // namespace

int RunInWorkers(const BatchWork& work, unsigned jobs) { return Workers(work, jobs).Run(); }

}  // namespace zel::tool
