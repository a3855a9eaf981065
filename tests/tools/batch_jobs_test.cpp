// zelhost's batches in worker processes (-j): the same files, lines and exit
// code as one process gives, the lines in the order of the inputs, and an
// interrupted batch that leaves no temporary file and keeps what it wrote.
// Each test works in a folder of its own through a small bash script.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/script_folder.h"

namespace {

namespace fs = std::filesystem;

class BatchJobsTest : public zel::testing::ScriptFolderTest {
 protected:
  BatchJobsTest() : ScriptFolderTest("zelhost-jobs") {}
};

// Inputs of every kind a batch meets, a failing and a cut-short one among
// them: the command of each row runs them with -j 1 into one folder and with
// the row's jobs into another; $J is the -j.
struct Batch {
  const char* name;
  const char* inputs;   // made in in/
  const char* command;  // $1: the output folder
  int exit;
};

const char* const kDecodeInputs =
    "for c in ima ulaw alaw pcm16; do for n in 1 2 3; do cp $SAMPLES/speech-$c.zel in/$c$n.zel; done; done\n"
    "$FIXTURE cut $SAMPLES/speech-ulaw.zel 10046 in/cut.zel\n"
    "$FIXTURE noise in/noise.zel\n";
const char* const kEncodeInputs =
    "for n in 1 2 3 4 5; do cp $SAMPLES/speech.wav in/s$n.wav; done\n"
    "$FIXTURE noise in/noise.wav\n";

const Batch kBatches[] = {
    {"decode, a failure and a file cut short", kDecodeInputs, "$ZELHOST decode in/* -d $1 -j $J", 1},
    {"decode, a file cut short",
     "cp $SAMPLES/speech-ima.zel in/a.zel; $FIXTURE cut $SAMPLES/speech-pcm16.zel 30000 in/b.zel;"
     "cp $SAMPLES/speech-alaw.zel in/c.zel",
     "$ZELHOST decode in/* -d $1 -j $J", 3},
    {"decode --plain --via stream", kDecodeInputs,
     "$ZELHOST decode --plain --via stream in/* -d $1 --jobs $J", 1},
    {"encode, a failure", kEncodeInputs, "$ZELHOST encode in/* -d $1 -j $J --codec ulaw", 1},
    {"encode, all written", "for n in 1 2 3 4 5; do cp $SAMPLES/speech.wav in/s$n.wav; done",
     "$ZELHOST encode in/* -d $1 -j $J", 0},
};

TEST_F(BatchJobsTest, WorkersWriteWhatOneProcessWrites) {
  for (const Batch& b : kBatches) {
    for (const char* jobs : {"2", "4", "0"}) {
      SCOPED_TRACE(std::string(b.name) + ", -j " + jobs);
      const std::string script =
          std::string("rm -rf in one many; mkdir in one many\n") + b.inputs +
          "\nrun() { " + b.command + "; }\n"
          "J=1 run one > one.out 2> one.err; echo $? > one.exit\n"
          "J=" + jobs + " run many > many.out 2> many.err; echo $? > many.exit\n"
          "diff -r one many >&2 || exit 10\n"
          "sed 's#: wrote one/#: wrote many/#' one.out | cmp - many.out >&2 || exit 11\n"
          "cmp one.err many.err >&2 || exit 12\n";
      ASSERT_EQ(Shell(script), 0) << Errors() << "\none:\n" << File("one.out") << File("one.err")
                                  << "\nmany:\n" << File("many.out") << File("many.err");
      EXPECT_EQ(File("one.exit"), std::to_string(b.exit) + "\n");
      EXPECT_EQ(File("many.exit"), std::to_string(b.exit) + "\n");
    }
  }
}

TEST_F(BatchJobsTest, LinesComeInTheOrderOfTheInputs) {
  // The first file takes far longer than the rest, which the other workers
  // finish before it.
  const std::string script =
      "rm -rf in out; mkdir in out\n"
      "$FIXTURE silence 40000000 in/a.zel\n"
      "for n in $(seq 10 40); do cp $SAMPLES/speech-ima.zel in/b$n.zel; done\n"
      "$ZELHOST decode in/* -d out -j 4 > lines || exit 10\n"
      "for f in in/*; do n=${f#in/}; echo \"$f: wrote out/${n%.zel}.wav\"; done > expected\n"
      "cmp expected lines >&2\n";
  EXPECT_EQ(Shell(script), 0) << Errors() << File("lines");
}

// Four workers each hold a copy of a pipe they read, when the batch's parent
// is sent the signal: every copy goes, the files done before stay whole, and
// the earlier files under the unfinished outputs' names are untouched.
TEST_F(BatchJobsTest, AnInterruptedBatchLeavesNoTemporaryFile) {
  const struct {
    const char* name;
    int number;
  } kSignals[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    const std::string script =
        std::string("rm -rf in out; mkdir in out; : > lines\n") +
        "cp $SAMPLES/speech-ima.zel in/a.zel; cp $SAMPLES/speech-ulaw.zel in/b.zel\n"
        "$ZELHOST decode in/a.zel -o a.wav -q; $ZELHOST decode in/b.zel -o b.wav -q\n"
        "for n in 1 2 3 4; do mkfifo in/f$n.zel; printf earlier > out/f$n.wav; done\n"
        "$ZELHOST decode in/a.zel in/b.zel in/f1.zel in/f2.zel in/f3.zel in/f4.zel -d out -j 4"
        " > lines &\n"
        "pid=$!\n"
        "exec 3> in/f1.zel 4> in/f2.zel 5> in/f3.zel 6> in/f4.zel\n"
        "for fd in 3 4 5 6; do head -c 5000 $SAMPLES/speech-ima.zel >&$fd; done\n"
        "for i in $(seq 500); do\n"
        "  [ $(ls tmp | wc -l) = 4 ] && [ $(wc -l < lines) = 2 ] && break; sleep 0.02\n"
        "done\n"
        "[ $(ls tmp | wc -l) = 4 ] || { echo 'no four copies'; ls tmp; exit 10; } >&2\n"
        "kill -" + signal.name + " $pid\n"
        "for i in $(seq 500); do kill -0 $pid 2>/dev/null || break; sleep 0.02; done\n"
        "kill -0 $pid 2>/dev/null && s=still-running\n"
        "exec 3>&- 4>&- 5>&- 6>&-\n"
        "wait $pid; echo ${s:-$?} > status\n"
        "ls out > left\n"
        "cmp a.wav out/a.wav && cmp b.wav out/b.wav || exit 11\n"
        "for n in 1 2 3 4; do [ \"$(cat out/f$n.wav)\" = earlier ] || exit 12; done\n";
    ASSERT_EQ(Shell(script), 0) << Errors() << File("left");
    EXPECT_EQ(File("left"), "a.wav\nb.wav\nf1.wav\nf2.wav\nf3.wav\nf4.wav\n");
    EXPECT_EQ(File("lines"), "in/a.zel: wrote out/a.wav\nin/b.zel: wrote out/b.wav\n");
    EXPECT_EQ(File("status"), std::to_string(128 + signal.number) + "\n");
  }
}

}  // namespace
