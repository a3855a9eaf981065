// zelhost on Linux, where paths point elsewhere: symbolic links, devices,
// FIFOs, standard output as a file, a pipe or a terminal, a file appended
// to, pipes named as inputs, modes and refusals, a reader that closes the
// pipe early. Each test works in a folder of its own through a small bash
// script, and compares what arrives with a plain decode to a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/script_folder.h"

namespace {

namespace fs = std::filesystem;

bool IsSymlink(const fs::path& path) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error));
}

using zel::testing::ReadText;

class OutputPathsTest : public zel::testing::ScriptFolderTest {
 protected:
  OutputPathsTest() : ScriptFolderTest("zelhost-paths") {}
  void SetUp() override {
    ScriptFolderTest::SetUp();
    ASSERT_EQ(Shell("\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o ref.wav"), 0) << Errors();
    reference_ = File("ref.wav");
    ASSERT_GT(reference_.size(), 44u);
  }
  const std::string& Reference() const { return reference_; }

 private:
  std::string reference_;
};

// Where a decode of speech-ulaw.zel is sent, and the file that must then
// hold what a decode to a file holds, after `before` bytes that were there.
struct Destination {
  const char* name;
  const char* script;  // $RUN is the decode without its -o
  const char* holder;
  const char* link;    // must still be a symbolic link afterwards, or null
  size_t before;
  const char* after = "";  // what the holder holds after the decode
};

const Destination kDestinations[] = {
    {"a link to a file", "printf old > target.wav; ln -s target.wav out.wav; $RUN -o out.wav",
     "target.wav", "out.wav", 0},
    {"a link to a new name", "ln -s new.wav out.wav; $RUN -o out.wav", "new.wav", "out.wav", 0},
    {"a link to a link to a file in another folder",
     "mkdir sub; ln -s sub/target.wav one; ln -s one out.wav; $RUN -o out.wav", "sub/target.wav",
     "one", 0},
    {"a link to /proc/self/fd/1, standard output a file",
     "ln -s /proc/self/fd/1 out; $RUN -o out > got.wav", "got.wav", "out", 0},
    {"a link to /proc/self/fd/1, standard output a pipe",
     "ln -s /proc/self/fd/1 out; $RUN -o out | cat > got.wav", "got.wav", "out", 0},
    {"/dev/stdout, a file", "$RUN -o /dev/stdout > got.wav", "got.wav", nullptr, 0},
    {"a FIFO", "mkfifo fifo; cat fifo > got.wav & $RUN -o fifo; s=$?; wait; [ -p fifo ] && exit $s",
     "got.wav", nullptr, 0},
    {"standard output appended to", "printf 'old bytes' > got.wav; $RUN -o - >> got.wav",
     "got.wav", nullptr, 9},
    {"standard output after other bytes", "{ printf 'old bytes'; $RUN -o -; } > got.wav", "got.wav",
     nullptr, 9},
    // A relative target is the link's folder's, not the current one's.
    {"a link in a subfolder to a name beside it",
     "mkdir sub; printf old > sub/target.wav; ln -s target.wav sub/out.wav; $RUN -o sub/out.wav; "
     "[ ! -e target.wav ]",
     "sub/target.wav", "sub/out.wav", 0},
    // Descriptors are written through, as the shell opened them.
    {"/proc/self/fd/3 appended to, then more",
     "printf 'old bytes' > got.wav; { $RUN -o /proc/self/fd/3 && echo TRAILER >&3; } 3>>got.wav",
     "got.wav", nullptr, 9, "TRAILER\n"},
    {"/dev/fd/3, a file from its first byte", "{ $RUN -o /dev/fd/3 && echo TRAILER >&3; } 3>got.wav",
     "got.wav", nullptr, 0, "TRAILER\n"},
    {"/dev/fd/5, a pipe", "$RUN -o /dev/fd/5 5>&1 >/dev/null | cat > got.wav", "got.wav", nullptr, 0},
    {"a process substitution", "$RUN -o >(cat > got.wav); s=$?; wait $!; exit $s", "got.wav",
     nullptr, 0},
    // Every name of a hard-linked file sees the new content.
    {"a file with another hard link", "printf old > got.wav; ln got.wav other.wav; $RUN -o got.wav",
     "other.wav", nullptr, 0},
    // The temporary file goes beside the output, not in the current folder,
    // which may be another file system.
    {"a file named from another file system",
     "here=$PWD; cd /dev/shm && $RUN -o \"$here/got.wav\"", "got.wav", nullptr, 0},
};

TEST_F(OutputPathsTest, WritesWhereThePathPoints) {
  for (const Destination& d : kDestinations) {
    SCOPED_TRACE(d.name);
    const std::string script = std::string("RUN=\"$ZELHOST decode $SAMPLES/speech-ulaw.zel\"\n") +
                               "rm -rf out out.wav one sub new.wav target.wav got.wav other.wav fifo\n" +
                               d.script;
    ASSERT_EQ(Shell(script), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    const std::string got = File(d.holder);
    const std::string after = d.after;
    ASSERT_EQ(got.size(), d.before + Reference().size() + after.size());
    EXPECT_TRUE(got.substr(d.before, Reference().size()) == Reference())
        << "other bytes than a decode to a file";
    EXPECT_EQ(got.substr(d.before + Reference().size()), after);
    if (d.link != nullptr) {
      EXPECT_TRUE(IsSymlink(At(d.link))) << d.link << " was replaced";
    }
  }
}

TEST_F(OutputPathsTest, DevicesAreWrittenStraight) {
  ASSERT_EQ(Shell("ln -s /dev/null null; \"$ZELHOST\" decode \"$SAMPLES/speech-ima.zel\" -o null"),
            0)
      << Errors();
  EXPECT_TRUE(IsSymlink(At("null")));
  struct stat status;
  ASSERT_EQ(stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Run as root, the owner and group are kept too.
TEST_F(OutputPathsTest, AnExistingFileKeepsItsModeAndOwner) {
  const bool root = geteuid() == 0;
  for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0755), fs::perms(0664)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::ofstream(At("kept.wav")) << "old";
    fs::permissions(At("kept.wav"), mode);
    struct stat before;
    ASSERT_EQ(stat(At("kept.wav").c_str(), &before), 0);
    if (root) {
      ASSERT_EQ(chown(At("kept.wav").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(Shell("umask 022; \"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o kept.wav"), 0)
        << Errors();
    EXPECT_EQ(fs::status(At("kept.wav")).permissions(), mode);
    EXPECT_TRUE(File("kept.wav") == Reference());
    struct stat after;
    ASSERT_EQ(stat(At("kept.wav").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, root ? 65534u : before.st_uid);
    EXPECT_EQ(after.st_gid, root ? 65534u : before.st_gid);
  }
}

// What the user may not write is refused as cp refuses it; a file the user
// may write in a folder that takes no new file is written in place.
// Run as root (as CI runs), the runs are nobody's, whom the system holds to
// the permissions.
TEST_F(OutputPathsTest, PermissionsAreTheSystemsToGive) {
  if (geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no setpriv to run as another user";
  std::ofstream(At("locked.wav")) << "old";
  fs::permissions(At("locked.wav"), fs::perms(0444));
  EXPECT_EQ(Shell("\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o locked.wav", true), 1);
  EXPECT_NE(Errors().find("locked.wav: cannot write: Permission denied"), std::string::npos)
      << Errors();
  EXPECT_EQ(File("locked.wav"), "old");

  // An input that may not be read is denied, not missing.
  fs::copy_file(ZEL_SAMPLES_DIR "/speech-ulaw.zel", At("hidden.zel"));
  fs::permissions(At("hidden.zel"), fs::perms::none);
  for (const char* command : {"info hidden.zel", "decode hidden.zel -o hidden.wav"}) {
    EXPECT_EQ(Shell(std::string("\"$ZELHOST\" ") + command, true), 1) << command;
    EXPECT_NE(Errors().find("hidden.zel: cannot read: Permission denied: ErrAccessDenied (0x80070005)"),
              std::string::npos)
        << command << "\n" << Errors();
  }

  // The folder takes no temporary file: the sound is made whole in TMPDIR,
  // then copied over the file, which stays the same file.
  fs::create_directory(At("shut"));
  std::ofstream(At("shut/open.wav")) << "old";
  fs::permissions(At("shut"), fs::perms(0555));
  struct stat before;
  ASSERT_EQ(stat(At("shut/open.wav").c_str(), &before), 0);
  EXPECT_EQ(Shell("\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o shut/open.wav", true), 0)
      << Errors();
  EXPECT_TRUE(File("shut/open.wav") == Reference());
  struct stat after;
  ASSERT_EQ(stat(At("shut/open.wav").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// The temporary files of the shared temporary folder are made new: a link
// planted at the name a run will take (its process id is known to whoever
// sees it start) is not written through, and the run takes the next name.
TEST_F(OutputPathsTest, ALinkPlantedAtATemporaryNameIsNotWrittenThrough) {
  struct Case {
    const char* what;
    const char* planted;  // in TMPDIR, for the process $$ that zelhost becomes
    const char* command;  // reads the sample's stream on its standard input
    const char* input;
    const char* output;   // what follows in the pipeline
  };
  const Case kCases[] = {
      {"the copy of a piped input", "zelhost-$$-1.input", "decode - -o got.out", "speech-ulaw.zel", ""},
      {"the spool of a piped output", "zelhost-$$-0.spool", "encode - --codec pcm16 -o -", "speech.wav",
       " | cat > got.out"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string script =
        std::string("export ZELHOST; set -o pipefail; rm -f got.out victim; printf keep > victim\n") +
        "cat \"$SAMPLES/" + c.input + "\" | sh -c 'ln -s \"$PWD/victim\" \"$TMPDIR/" + c.planted +
        "\" && exec \"$ZELHOST\" " + c.command + "'" + c.output + "; status=$?\n"
        "ls tmp | grep -qx \"" + std::string(c.planted).replace(std::string(c.planted).find("$$"), 2, "[0-9]*") +
        "\" || exit 97\n"
        "rm -f tmp/*\nexit $status\n";
    EXPECT_EQ(Shell(script), 0) << Errors();
    EXPECT_EQ(File("victim"), "keep");
    EXPECT_GT(File("got.out").size(), 1000u);
  }
}

// An interruption by any signal that ends a run removes the temporary files
// (the copy of a piped input, the output under its temporary name) and
// leaves the earlier file whole: a plain file, a hard-linked one, one in a
// folder that takes no temporary file.
TEST_F(OutputPathsTest, AnInterruptionLeavesNoTemporaryAndTheEarlierFileWhole) {
  struct Run {
    const char* what;
    const char* setup;
    const char* feed;     // what goes into the input, which then stays open
    const char* command;  // reads the input from the FIFO "feed"
    const char* appears;  // a test of the shell's that is true once it is under way
  };
  const char* const kHead = "head -c 1000 \"$SAMPLES/speech.wav\"";
  const char* const kEncode = "\"$ZELHOST\" encode - --codec pcm16 -o ";
  const std::string encodeHere = std::string(kEncode) + "got.out";
  const std::string encodeShut = std::string(kEncode) + "shut/got.out";
  const Run kRuns[] = {
      {"a piped input being copied", "", "cat \"$SAMPLES/speech-ulaw.zel\"",
       "\"$ZELHOST\" decode - -o got.out", "[ -n \"$(ls -A tmp)\" ]"},
      {"an output under its temporary name", "", kHead, encodeHere.c_str(),
       "ls -A | grep -q '\\.zelhost-'"},
      {"a hard-linked output", "ln got.out other.out", kHead, encodeHere.c_str(),
       "ls -A | grep -q '\\.zelhost-'"},
      {"an output in a folder that takes no new file", "mkdir shut; mv got.out shut/; chmod 555 shut",
       kHead, encodeShut.c_str(), "[ -n \"$(ls -A tmp)\" ]"},
  };
  for (const Run& run : kRuns) {
    for (const char* signal : {"INT", "TERM", "HUP", "QUIT"}) {
      SCOPED_TRACE(std::string(run.what) + ", SIG" + signal);
      const bool shut = std::string(run.setup).find("shut") != std::string::npos;
      const std::string script =
          // Job control: a background job takes INT and QUIT, as at a prompt.
          std::string("set -m\nchmod -R u+w . 2>/dev/null; rm -rf got.out other.out shut feed\n") +
          "printf old > got.out\n" + run.setup + "\nmkfifo feed\n" +
          "{ " + run.feed + "; exec sleep 30; } > feed &\nfeeder=$!\n" +
          run.command + " < feed &\npid=$!\n" +
          "for i in $(seq 200); do " + run.appears + " && break; sleep 0.05; done\n"
          "kill -" + signal + " $pid; wait $pid; status=$?\n"
          "kill $feeder\n"
          "exit $status\n";
      const int status = Shell(script, shut);
      EXPECT_GE(status, 129) << "zelhost was not ended by the signal\n" << Errors();
      EXPECT_EQ(File(shut ? "shut/got.out" : "got.out"), "old");
      for (const auto& entry : fs::directory_iterator(At(shut ? "shut" : ".")))
        EXPECT_EQ(entry.path().filename().string().find(".zelhost-"), std::string::npos)
            << entry.path() << " was left behind";
      EXPECT_TRUE(fs::is_empty(At("tmp"))) << "a temporary file was left in TMPDIR";
    }
  }
}

// A new output has no name until it is whole. Where its folder goes while it
// is written, the run fails for that at the end and leaves nothing; where a
// file of its name appears meanwhile, the new one replaces it, as for a
// name that was there from the start, unless --no-clobber keeps it.
TEST_F(OutputPathsTest, ANewOutputIsNamedOnlyWhenWhole) {
  struct Case {
    const char* what;
    const char* meanwhile;  // done once the output is under way
    int exit;
    const char* error;      // in standard error, or "" for none
    const char* options;
  };
  const Case kCases[] = {
      {"its folder removed", "rmdir sub", 1, "sub/new.out: cannot write: No such file or directory", ""},
      {"a file of its name made", "printf old > sub/new.out", 3, "", ""},
      {"a file of its name made, with -n", "printf old > sub/new.out", 1,
       "sub/new.out: exists, and --no-clobber keeps it", " -n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string script =
        std::string("rm -rf sub feed; mkdir sub; mkfifo feed\n") +
        "{ head -c 1000 \"$SAMPLES/speech.wav\"; exec sleep 30; } > feed &\nfeeder=$!\n"
        "\"$ZELHOST\" encode - --codec pcm16 -o sub/new.out" + c.options + " < feed &\npid=$!\n"
        // Under way: the output is open, in the folder, with no name.
        "for i in $(seq 200); do ls -l /proc/$pid/fd | grep -q 'sub/#' && break; sleep 0.05; done\n"
        "ls -A sub | grep -q . && exit 97\n" +
        c.meanwhile + "\nkill $feeder; wait $pid; status=$?\n"
        "ls -A sub 2>/dev/null | grep -v '^new.out$' && exit 96\n"
        "exit $status\n";
    EXPECT_EQ(Shell(script), c.exit) << Errors();
    if (*c.options != 0) {
      EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
      EXPECT_EQ(File("sub/new.out"), "old");
    } else if (*c.error != 0) {
      EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
      EXPECT_FALSE(fs::exists(At("sub")));
    } else {
      // The 956 bytes of sound that came before the input was cut, behind a
      // 16-bit PCM header of 44 bytes, not the earlier "old".
      const std::string got = File("sub/new.out");
      EXPECT_EQ(got.substr(0, 4), "RIFF");
      EXPECT_EQ(got.size(), 44u + 956u) << Errors();
    }
  }
}

// Denies every read of a temporary output in a folder after the first, as an
// on-access scanner may (fanotify, as root): the copy over a hard-linked
// output then fails halfway, with the file already overwritten in part.
class SecondReadDenied {
 public:
  explicit SecondReadDenied(const fs::path& folder)
      : fd_(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE)) {
    if (fd_ < 0 || pipe(stop_) != 0 ||
        fanotify_mark(fd_, FAN_MARK_ADD, FAN_ACCESS_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                      folder.c_str()) != 0) {
      error_ = errno;
      return;
    }
    watching_ = true;
    thread_ = std::thread([this] { Answer(); });
  }
  ~SecondReadDenied() {
    if (thread_.joinable()) {
      const char stop = 0;
      if (write(stop_[1], &stop, 1) == 1) thread_.join();
      else thread_.detach();
    }
    for (int fd : {fd_, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }
  bool Watching() const { return watching_; }
  // Why it is not: a kernel without permission events, or a container that
  // withholds them from its root.
  int Error() const { return error_; }
  bool Unsupported() const { return error_ == ENOSYS || error_ == EINVAL || error_ == EPERM; }
  int Denied() const { return denied_; }

 private:
  void Answer() {
    int reads = 0;
    for (;;) {
      pollfd wait[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(wait, 2, -1) < 0 || (wait[1].revents & POLLIN) != 0) return;
      alignas(fanotify_event_metadata) char buffer[4096];
      const ssize_t length = read(fd_, buffer, sizeof buffer);
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->fd < 0) continue;
        std::error_code error;
        const std::string name =
            fs::read_symlink("/proc/self/fd/" + std::to_string(event->fd), error).filename().string();
        const bool deny = name.find(".zelhost-") != std::string::npos && ++reads > 1;
        if (deny) ++denied_;
        const fanotify_response response{event->fd, static_cast<uint32_t>(deny ? FAN_DENY : FAN_ALLOW)};
        if (write(fd_, &response, sizeof response) != sizeof response) return;
        close(event->fd);
      }
    }
  }

  int fd_;
  int stop_[2] = {-1, -1};
  bool watching_ = false;
  int error_ = 0;
  std::atomic<int> denied_{0};
  std::thread thread_;
};

// A copy over a hard-linked output that fails halfway says the output is
// damaged, exits 1, and removes its temporary file; the file keeps its other
// name.
TEST_F(OutputPathsTest, ACopyOverThatFailsHalfwaySaysTheOutputIsDamaged) {
  ASSERT_EQ(Shell("\"$FIXTURE\" silence 3000000 big.zel && printf old > got.wav && ln got.wav other.wav"),
            0)
      << Errors();
  if (geteuid() != 0) GTEST_SKIP() << "fanotify answers root alone";
  int status = 0;
  {
    SecondReadDenied scanner(At("."));
    if (scanner.Unsupported())
      GTEST_SKIP() << "no fanotify permission events here: " << std::strerror(scanner.Error());
    ASSERT_TRUE(scanner.Watching()) << "fanotify: " << std::strerror(scanner.Error());
    status = Shell("\"$ZELHOST\" decode big.zel -o got.wav");
    EXPECT_GT(scanner.Denied(), 0);
  }
  EXPECT_EQ(status, 1) << Errors();
  EXPECT_NE(Errors().find("zelhost: got.wav: is damaged: the copy over it failed: its temporary file "
                         "cannot be read back: Operation not permitted"),
            std::string::npos)
      << Errors();
  struct stat status1, status2;
  ASSERT_EQ(stat(At("got.wav").c_str(), &status1), 0);
  ASSERT_EQ(stat(At("other.wav").c_str(), &status2), 0);
  EXPECT_EQ(status1.st_ino, status2.st_ino);
  EXPECT_NE(File("got.wav"), "old");  // overwritten in part: hence the word
  for (const auto& entry : fs::directory_iterator(At(".")))
    EXPECT_EQ(entry.path().filename().string().find(".zelhost-"), std::string::npos)
        << entry.path() << " was left behind";
}

// The same file, however it is named: by a link, by another spelling of
// its path, by another hard link.
TEST_F(OutputPathsTest, AnOutputThatIsTheInputIsRefused) {
  const std::pair<const char*, const char*> kRows[] = {
      {"ln -s in.zel out.wav; \"$ZELHOST\" decode in.zel -o out.wav", "out.wav: is the input file"},
      {"\"$ZELHOST\" decode ./in.zel -o in.zel", "in.zel: is the input file"},
      {"mkdir sub; \"$ZELHOST\" decode sub/../in.zel -o in.zel", "in.zel: is the input file"},
      {"ln in.zel out.wav; \"$ZELHOST\" decode in.zel -o out.wav", "out.wav: is the input file"},
  };
  for (const auto& [script, words] : kRows) {
    SCOPED_TRACE(script);
    ASSERT_EQ(Shell(std::string("rm -rf in.zel out.wav sub; cp \"$SAMPLES/speech-ulaw.zel\" in.zel; ") +
                    script),
              1);
    EXPECT_NE(Errors().find(words), std::string::npos) << Errors();
    EXPECT_TRUE(File("in.zel") == ReadText(fs::path(ZEL_SAMPLES_DIR) / "speech-ulaw.zel"));
  }
}

// Inputs that cannot seek, named by their paths: read the same as the file.
TEST_F(OutputPathsTest, PipesNamedAsInputsAreReadAsTheFile) {
  const char* const kScripts[] = {
      "cat \"$SAMPLES/speech-ulaw.zel\" | \"$ZELHOST\" decode /dev/stdin -o got.wav",
      "cat \"$SAMPLES/speech-ulaw.zel\" | \"$ZELHOST\" decode - -o got.wav",
      "\"$ZELHOST\" decode <(cat \"$SAMPLES/speech-ulaw.zel\") -o got.wav",
      "mkfifo in; cat \"$SAMPLES/speech-ulaw.zel\" > in & \"$ZELHOST\" decode in -o got.wav",
  };
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    ASSERT_EQ(Shell(std::string("rm -f got.wav in\n") + script), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(File("got.wav") == Reference());
  }
}

// A reader that wants only the start: the run ends quietly, in any mode.
TEST_F(OutputPathsTest, APipeClosedEarlyEndsTheRunQuietly) {
  ASSERT_EQ(Shell("\"$FIXTURE\" silence 40000000 big.zel"), 0);
  for (const char* options : {"", "--plain", "--via stream", "--whole-file"}) {
    SCOPED_TRACE(options);
    const std::string run = std::string("\"$ZELHOST\" decode big.zel -o - ") + options;
    ASSERT_EQ(Shell(run + " | head -c 100 > head.bin; exit ${PIPESTATUS[0]}"), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(File("head.bin").size(), 100u);
  }
}

// "--" ends the options, so a name may start with a dash; --module is taken
// by every command.
TEST_F(OutputPathsTest, EveryCommandTakesTwoDashesAndAModule) {
  const char* const kScripts[] = {
      "cp \"$SAMPLES/speech.wav\" ./-in.wav; \"$ZELHOST\" encode -o got.zel -- -in.wav",
      "cp \"$SAMPLES/speech-ulaw.zel\" ./-in.zel; \"$ZELHOST\" decode -o got.wav -- -in.zel",
      "cp \"$SAMPLES/speech-ulaw.zel\" ./-in.zel; \"$ZELHOST\" info -- -in.zel > /dev/null",
      "cp \"$SAMPLES/speech-ulaw.zel\" ./--version; \"$ZELHOST\" info -- --version > /dev/null",
      "\"$ZELHOST\" encode --module \"$MODULE\" \"$SAMPLES/speech.wav\" -o got.zel",
      "\"$ZELHOST\" decode --module \"$MODULE\" \"$SAMPLES/speech-ulaw.zel\" -o got.wav",
      "\"$ZELHOST\" info --module \"$MODULE\" \"$SAMPLES/speech-ulaw.zel\" > /dev/null",
      "\"$ZELHOST\" formats --module \"$MODULE\" > /dev/null",
  };
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    EXPECT_EQ(Shell(std::string("rm -f -- -in.* --version got.*; MODULE=\"$(dirname \"$ZELHOST\")/zelimport.so\"; ") +
                    script),
              0)
        << Errors();
    EXPECT_EQ(Errors(), "");
  }
}

// The temporary name fits wherever the name fits: a name as long as the
// folder takes is written; a longer one is refused for what it is, not as a
// full disk.
TEST_F(OutputPathsTest, ANameAsLongAsTheFolderTakesIsWritten) {
  for (const size_t length : {size_t{236}, size_t{250}, size_t{255}, size_t{256}}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".wav";
    const int status = Shell("rm -f n*.wav; \"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o " + name);
    if (length <= 255) {
      EXPECT_EQ(status, 0) << Errors();
      EXPECT_TRUE(File(name) == Reference());
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(Errors().find(": cannot write: File name too long"), std::string::npos) << Errors();
      EXPECT_EQ(Errors().find("ErrWriteFault"), std::string::npos) << Errors();
    }
    for (const auto& entry : fs::directory_iterator(At(".")))
      EXPECT_EQ(entry.path().filename().string().find(".zelhost-"), std::string::npos)
          << entry.path() << " was left behind";
  }
}

// A write that fails is named by its cause: a full disk as one, a file grown
// past the size the process may write (ulimit -f) in the system's words with
// the limit named, and not as a full disk, whether the shell ignores the
// limit's signal or not (zelhost does). Nothing is left behind, and the
// earlier file stays as it was.
TEST_F(OutputPathsTest, AFailedWriteIsNamedByItsCause) {
  const std::string limited = "printf old > out; trap '' XFSZ; ulimit -f 16; \"$ZELHOST\" ";
  struct Case {
    const char* name;
    std::string script;
    const char* words;
    int exit = 1;
  } cases[] = {
      {"a full disk", "printf old > out; \"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o /dev/full",
       "/dev/full: cannot write: No space left on device: ErrWriteFault (0x8007001D)\n"},
      {"decode past the size limit", limited + "decode \"$SAMPLES/speech-ulaw.zel\" -o out",
       "out: cannot write: File too large"},
      {"encode past the size limit", limited + "encode \"$SAMPLES/speech.wav\" -o out --codec pcm16",
       "out: cannot write: File too large"},
      {"decode, the size limit's signal not ignored",
       "printf old > out; ulimit -f 16; \"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o out",
       "zelhost: out: cannot write: File too large (this process may write files of at most 16384 "
       "bytes: ulimit -f): ErrHostFailure (0x80004005)\n"},
      {"encode, the size limit's signal not ignored",
       "printf old > out; ulimit -f 16; \"$ZELHOST\" encode \"$SAMPLES/speech.wav\" -o out --codec pcm16",
       "zelhost: out: cannot write: File too large (this process may write files of at most 16384 "
       "bytes: ulimit -f)"},
      {"decode to standard output, the size limit's signal not ignored",
       "printf old > out; ulimit -f 16; \"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o - > big",
       "zelhost: standard output: cannot write: File too large (this process may write files of at "
       "most 16384 bytes: ulimit -f)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shell(c.script), c.exit) << Errors();
    EXPECT_NE(Errors().find(c.words), std::string::npos) << Errors();
    if (std::string(c.words).find("No space") == std::string::npos) {
      EXPECT_EQ(Errors().find("ErrWriteFault"), std::string::npos) << Errors();
    }
    EXPECT_EQ(File("out"), "old");
    for (const auto& entry : fs::directory_iterator(At(".")))
      EXPECT_EQ(entry.path().filename().string().find(".zelhost-"), std::string::npos)
          << entry.path() << " was left behind";
  }
}

// Text that cannot reach standard output fails the run, as other tools fail.
TEST_F(OutputPathsTest, TextThatCannotBeWrittenFailsTheRun) {
  const char* const kCommands[] = {
      "info \"$SAMPLES/speech-ima.zel\"",
      "info --json \"$SAMPLES/speech-ima.zel\" \"$SAMPLES/speech-ulaw.zel\"",
      "formats",
      "--help",
      "decode --help",
      "--version",
      "decode \"$SAMPLES/speech-ima.zel\" -d .",
  };
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Shell(std::string("\"$ZELHOST\" ") + command + " > /dev/full"), 1);
    EXPECT_NE(Errors().find("zelhost: standard output: cannot write: No space left on device\n"),
              std::string::npos)
        << Errors();
  }
}

// Binary output is not written to a terminal, nor a file read from one.
TEST_F(OutputPathsTest, TerminalsAreRefused) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  const std::pair<const char*, const char*> kRows[] = {
      {"$ZELHOST decode $SAMPLES/speech-ulaw.zel -o -", "standard output: is a terminal"},
      {"$ZELHOST decode $SAMPLES/speech-ulaw.zel -o /dev/tty", "/dev/tty: is a terminal"},
      {"$ZELHOST decode - -o got.wav", "standard input: is a terminal"},
  };
  for (const auto& [command, words] : kRows) {
    SCOPED_TRACE(command);
    ASSERT_EQ(Shell(std::string("script -qec \"") + command + "\" /dev/null > said.txt"), 1);
    const std::string said = File("said.txt");
    EXPECT_NE(said.find(words), std::string::npos) << said;
    EXPECT_LT(said.size(), 300u) << "sound went to the terminal";
    EXPECT_FALSE(fs::exists(At("got.wav")));
  }
}

}  // namespace
