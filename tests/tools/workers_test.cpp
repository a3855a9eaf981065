// zelhost's worker processes (-j) when one of them goes wrong: killed by a
// signal in the middle of a file, failing at its end (a module that cannot
// be unloaded), or left alone by a parent killed outright. Each test works in
// a folder of its own through a small bash script.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/script_folder.h"

namespace {

class WorkersTest : public zel::testing::ScriptFolderTest {
 protected:
  WorkersTest() : ScriptFolderTest("zelhost-workers") {}
};

// The children of a process, by their /proc entries (no procps needed).
const char* const kChildren =
    "children() { awk -v p=\"$1\" '$4 == p { print $1 }' /proc/[0-9]*/stat 2>/dev/null; }\n"
    // The child of $1 that holds the file $2 open, waited for.
    "holder() { for i in $(seq 500); do for c in $(children \"$1\"); do\n"
    "  ls -l /proc/$c/fd 2>/dev/null | grep -q \"$2\" && { echo $c; return; }; done; sleep 0.02; done; }\n";

// A worker killed in the middle of a file fails that file and the run; the
// others are written, their lines in order.
TEST_F(WorkersTest, AWorkerKilledBySignalFailsTheRun) {
  // ABRT, as a crash would, where a sanitizer takes SEGV for its own.
  for (const char* signal : {"KILL", "ABRT"}) {
    SCOPED_TRACE(signal);
    const std::string script =
        std::string(kChildren) +
        "ulimit -c 0; rm -rf in out; mkdir in out; mkfifo in/a.zel\n"
        "for n in b c d e; do cp \"$SAMPLES/speech-ima.zel\" in/$n.zel; done\n"
        "exec 3<>in/a.zel\n"  // a writer, so the worker's open of it does not wait
        "\"$ZELHOST\" decode in/*.zel -d out -j 2 > lines &\npid=$!\n"
        "worker=$(holder $pid a.zel)\n"
        "[ -n \"$worker\" ] || exit 10\n"
        "kill -" + signal + " $worker\n"
        "wait $pid; status=$?\nexec 3>&-\n"
        "ls out > written\nexit $status\n";
    EXPECT_EQ(Shell(script), 1) << Errors();
    EXPECT_NE(Errors().find("zelhost: in/a.zel: failed: the worker process running it ended by signal "),
              std::string::npos)
        << Errors();
    EXPECT_EQ(File("written"), "b.wav\nc.wav\nd.wav\ne.wav\n");
    EXPECT_EQ(File("lines"),
              "in/b.zel: wrote out/b.wav\nin/c.zel: wrote out/c.wav\nin/d.zel: wrote out/d.wav\n"
              "in/e.zel: wrote out/e.wav\n");
  }
}

// A module the host cannot unload at the end (DllCanUnloadNow is not 0):
// each process that ran it fails at its end, which fails the run, in one
// process as in workers; the message is said once, the files are written.
TEST_F(WorkersTest, AWorkerFailingAtItsEndFailsTheRun) {
  for (const char* jobs : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const std::string script =
        std::string("rm -rf in out; mkdir in out\n") +
        "for n in a b c d e f; do cp \"$SAMPLES/speech-ulaw.zel\" in/$n.zel; done\n"
        "\"$ZELHOST\" decode --module \"$(dirname \"$ZELHOST\")/zelimport-tools-cannot-unload.so\" "
        "in/*.zel -d out -q -j " + jobs + "; status=$?\n"
        "ls out > written\nexit $status\n";
    EXPECT_EQ(Shell(script), 1) << Errors();
    const std::string said = "DllCanUnloadNow answered 0x00000001\n";
    const size_t at = Errors().find(said);
    EXPECT_NE(at, std::string::npos) << Errors();
    EXPECT_EQ(Errors().find(said, at + 1), std::string::npos) << "said more than once\n" << Errors();
    EXPECT_EQ(File("written"), "a.wav\nb.wav\nc.wav\nd.wav\ne.wav\nf.wav\n");
  }
}

// A parent killed outright (SIGKILL, which it cannot catch) takes its
// workers with it: they stop where they are and commit nothing, however
// their inputs go on, and leave no temporary file.
TEST_F(WorkersTest, OrphanedWorkersCommitNothing) {
  const std::string script =
      std::string(kChildren) +
      "rm -rf in out; mkdir in out\n"
      "for n in 1 2; do mkfifo in/f$n.zel; done\n"
      "exec 3<>in/f1.zel 4<>in/f2.zel\n"
      "for fd in 3 4; do head -c 5000 \"$SAMPLES/speech-ima.zel\" >&$fd; done\n"
      "\"$ZELHOST\" decode in/f1.zel in/f2.zel -d out -j 2 > lines &\npid=$!\n"
      "w1=$(holder $pid f1.zel); w2=$(holder $pid f2.zel)\n"
      "[ -n \"$w1\" ] && [ -n \"$w2\" ] || exit 10\n"
      "kill -KILL $pid; wait $pid\n"
      // The rest of each input, and its end: a worker still there would
      // finish the file now.
      "for fd in 3 4; do tail -c +5001 \"$SAMPLES/speech-ima.zel\" >&$fd; done\n"
      "exec 3>&- 4>&-\n"
      "for i in $(seq 250); do kill -0 $w1 2>/dev/null || kill -0 $w2 2>/dev/null || break; sleep 0.02; done\n"
      "kill -0 $w1 2>/dev/null && exit 11\nkill -0 $w2 2>/dev/null && exit 12\n"
      "ls -A out > left\n";
  EXPECT_EQ(Shell(script), 0) << Errors();
  EXPECT_EQ(File("left"), "");
}

}  // namespace
