// zelhost in pipelines and on descriptors (Linux): an output on standard
// input's descriptor, a descriptor open on the input, a batch whose reader of
// the lines goes away, info of standard input, a standard input read from an
// offset, a header written again through a shared descriptor. Each test works
// in a folder of its own through a small bash script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/script_folder.h"

namespace {

namespace fs = std::filesystem;

using zel::testing::ReadText;

std::string Sample(const char* name) { return ReadText(fs::path(ZEL_SAMPLES_DIR) / name); }

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return value;
}

class PipelineTest : public zel::testing::ScriptFolderTest {
 protected:
  PipelineTest() : ScriptFolderTest("zelhost-pipes") {}
  void SetUp() override {
    ScriptFolderTest::SetUp();
    ASSERT_EQ(Shell("\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o ref.wav && "
                    "\"$ZELHOST\" encode \"$SAMPLES/speech.wav\" -o ref.zel"),
              0)
        << Errors();
  }
};

// Descriptor 0 named as the output is the file the shell opened there, as
// descriptors 3 and up are; never standard error.
TEST_F(PipelineTest, AnOutputOnStandardInputsDescriptorGoesToItsFile) {
  struct Row {
    const char* command;
    const char* reference;
  };
  const Row kCommands[] = {{"decode \"$SAMPLES/speech-ulaw.zel\"", "ref.wav"},
                           {"encode \"$SAMPLES/speech.wav\"", "ref.zel"}};
  for (const Row& command : kCommands) {
    for (const char* path : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
      for (const char* opening : {"0>", "0<>"}) {
        SCOPED_TRACE(std::string(command.command) + " -o " + path + " " + opening);
        ASSERT_EQ(Shell(std::string("rm -f got.out; \"$ZELHOST\" ") + command.command + " -o " + path +
                        " " + opening + "got.out"),
                  0)
            << Errors();
        EXPECT_EQ(Errors(), "");
        EXPECT_TRUE(File("got.out") == File(command.reference)) << File("got.out").size() << " bytes";
      }
    }
  }
}

// Descriptor 0 as the shell leaves it, open for reading, or closed: refused
// in words, nothing written anywhere.
TEST_F(PipelineTest, StandardInputsDescriptorNotOpenForWritingIsRefused) {
  struct Row {
    const char* command;
    const char* path;
    const char* opening;
    const char* words;
  };
  // (encode opens its input first, which a closed descriptor 0 becomes.)
  const Row kRows[] = {
      {"decode \"$SAMPLES/speech-ulaw.zel\"", "/dev/stdin", "< \"$SAMPLES/speech-ima.zel\"",
       "/dev/stdin: cannot write: descriptor 0 is open for reading only\n"},
      {"encode \"$SAMPLES/speech.wav\"", "/dev/fd/0", "< /dev/null",
       "/dev/fd/0: cannot write: descriptor 0 is open for reading only\n"},
      {"decode \"$SAMPLES/speech-ulaw.zel\"", "/proc/self/fd/0", "0<&-",
       "/proc/self/fd/0: cannot write: descriptor 0 is not open\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.command) + " -o " + row.path + " " + row.opening);
    EXPECT_EQ(Shell(std::string("\"$ZELHOST\" ") + row.command + " -o " + row.path + " " + row.opening), 1);
    EXPECT_EQ(Errors(), std::string("zelhost: ") + row.words);
  }
}

// The input is refused as the output however it is named: through a
// descriptor open on it too, standard output among them.
TEST_F(PipelineTest, ADescriptorOpenOnTheInputIsRefused) {
  struct Row {
    const char* script;
    const char* words;
  };
  const Row kRows[] = {
      {"\"$ZELHOST\" decode in.zel -o /dev/fd/3 3<>in.zel", "/dev/fd/3: is the input file (descriptor 3"},
      {"\"$ZELHOST\" decode ./in.zel -o /proc/self/fd/4 4<>in.zel", "/proc/self/fd/4: is the input file"},
      {"ln -s /dev/fd/3 out; \"$ZELHOST\" decode in.zel -o out 3<>in.zel", "out: is the input file"},
      {"\"$ZELHOST\" decode in.zel -o - 1<>in.zel", "standard output: is the input file (descriptor 1"},
      {"\"$ZELHOST\" decode in.zel -o /dev/stdin 0<>in.zel", "/dev/stdin: is the input file (descriptor 0"},
      {"\"$ZELHOST\" encode in.wav -o /dev/fd/3 3<>in.wav", "/dev/fd/3: is the input file"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.script);
    ASSERT_EQ(Shell(std::string("rm -f in.zel in.wav out; cp \"$SAMPLES/speech-ulaw.zel\" in.zel; "
                                "cp \"$SAMPLES/speech.wav\" in.wav; ") + row.script),
              1);
    EXPECT_NE(Errors().find(row.words), std::string::npos) << Errors();
    EXPECT_TRUE(File("in.zel") == Sample("speech-ulaw.zel"));
    EXPECT_TRUE(File("in.wav") == Sample("speech.wav"));
  }
}

// A serial batch, or one in workers, whose reader of the lines goes away
// before the first line: every file is still converted, whole, and the run
// says the lines were lost, with exit 141. The first input is a FIFO fed
// only once the reader has closed its end, so the first line meets a closed
// pipe whatever the timing.
TEST_F(PipelineTest, ABatchWhoseReaderGoesAwayStillConvertsEveryFile) {
  struct Row {
    const char* command;
    const char* sample;
    const char* from;
    const char* to;
    const char* reference;
  };
  const Row kRows[] = {
      {"decode", "speech-ulaw.zel", "zel", "wav", "ref.wav"},
      {"encode", "speech.wav", "wav", "zel", "ref.zel"},
  };
  for (const Row& row : kRows) {
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(std::string(row.command) + " -j " + jobs);
      const std::string from = row.from;
      const std::string script =
          std::string("rm -rf in out gone status; mkdir in out\n") +
          "mkfifo in/00." + from + "\n"
          "for n in $(seq 10 48); do cp \"$SAMPLES/" + row.sample + "\" in/$n." + from + "; done\n"
          "{ \"$ZELHOST\" " + row.command + " in/*." + from + " -d out -j " + jobs +
          "; echo $? > status; } | { exec 0<&-; : > gone; } &\n"
          "for i in $(seq 500); do [ -e gone ] && break; sleep 0.01; done\n"
          "cat \"$SAMPLES/" + row.sample + "\" > in/00." + from + "\n"
          "wait\n"
          "[ $(ls out | wc -l) = 40 ] || { ls out; exit 10; } >&2\n"
          "for f in out/*; do cmp " + row.reference + " $f >&2 || exit 11; done\n";
      ASSERT_EQ(Shell(script), 0) << Errors();
      EXPECT_EQ(File("status"), "141\n");
      EXPECT_EQ(Errors(),
                "zelhost: standard output: its reader went away, so lines were lost; every file was "
                "still converted\n");
    }
  }
}

// The pipeline of the report: `| head -1` takes the first line and goes,
// whenever that is; every file is written all the same.
TEST_F(PipelineTest, HeadOfABatchLeavesEveryFileWritten) {
  const std::string script =
      "rm -rf in out; mkdir in out\n"
      "for n in $(seq 10 49); do cp \"$SAMPLES/speech-ulaw.zel\" in/$n.zel; done\n"
      "\"$ZELHOST\" decode in/*.zel -d out | head -1 > first; s=${PIPESTATUS[0]}\n"
      "[ $s = 0 ] || [ $s = 141 ] || exit 12\n"
      "[ $(ls out | wc -l) = 40 ] || exit 10\n"
      "for f in out/*; do cmp ref.wav $f >&2 || exit 11; done\n";
  ASSERT_EQ(Shell(script), 0) << Errors();
  EXPECT_EQ(File("first"), "in/10.zel: wrote out/10.wav\n");
}

// info - reads standard input: a file where it lies (from its first byte),
// a pipe or a file read from an offset copied first, as decode copies it;
// what it shows is what info of the file shows. From an offset, what
// follows it is the file, cut short or not.
TEST_F(PipelineTest, InfoReadsStandardInput) {
  ASSERT_EQ(Shell("cp \"$SAMPLES/speech-ima.zel\" in.zel; \"$ZELHOST\" info in.zel | sed 1d > expected; "
                  "\"$FIXTURE\" cut \"$SAMPLES/speech-ulaw.zel\" 10046 cut.zel; "
                  "\"$ZELHOST\" info cut.zel | sed 1d > expected-cut; cat in.zel cut.zel > two.zel"),
            0)
      << Errors();
  struct Row {
    const char* script;
    int exit;
    const char* expected;
    bool copied;
  };
  const Row kRows[] = {
      {"\"$ZELHOST\" info - --trace < in.zel", 0, "expected", false},
      {"cat in.zel | \"$ZELHOST\" info - --trace", 0, "expected", true},
      {"\"$ZELHOST\" info - --trace < two.zel", 0, "expected", false},
      // 13832 bytes in, the cut-short file starts.
      {"{ dd bs=13832 count=1 of=/dev/null 2>/dev/null; \"$ZELHOST\" info - --trace; } < two.zel", 3,
       "expected-cut", true},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.script);
    EXPECT_EQ(Shell(std::string(row.script) + " > got; s=$?; sed 1d got > shown; exit $s"), row.exit)
        << Errors();
    EXPECT_EQ(File("got").substr(0, 8), "file: -\n");
    EXPECT_EQ(File("shown"), File(row.expected));
    // The module opens a copy (zelhost-PID-N.input) or the file itself.
    EXPECT_EQ(Errors().find(".input\"") != std::string::npos, row.copied) << Errors();
  }
}

// decode - of a standard input read from an offset: the file that follows
// it, cut short there, with its own sizes, by copy.
TEST_F(PipelineTest, AStandardInputReadFromAnOffsetIsTheFileThatFollows) {
  ASSERT_EQ(Shell("\"$FIXTURE\" cut \"$SAMPLES/speech-ulaw.zel\" 10046 cut.zel; "
                  "cat \"$SAMPLES/speech-ima.zel\" cut.zel > two.zel; "
                  "\"$ZELHOST\" decode cut.zel -o expected.wav -q"),
            3)
      << Errors();
  EXPECT_EQ(Shell("{ dd bs=13832 count=1 of=/dev/null 2>/dev/null; \"$ZELHOST\" decode - -o got.wav; } "
                  "< two.zel"),
            3);
  EXPECT_EQ(Errors(), "zelhost: standard input: warning: the file is cut short: its header announces "
                      "3.446 s (27568 bytes of data), it holds 1.250 s (10000 bytes), and the output "
                      "holds that\n");
  EXPECT_TRUE(File("got.wav") == File("expected.wav"));
}

// A module that delivers more than it described: an output that is a file
// from its first byte, shared with the shell (standard output, /dev/fd/N),
// gets its header again with the size that came, and the shell's descriptor
// is left after the sound, where what the script writes next goes.
TEST_F(PipelineTest, AHeaderWrittenAgainThroughASharedDescriptor) {
  const char* const kScripts[] = {
      "{ $RUN -o /dev/fd/3 && echo TRAILER >&3; } 3>got.wav",
      "{ $RUN -o /proc/self/fd/3 && echo TRAILER >&3; } 3<>got.wav",
      "{ $RUN -o - && echo TRAILER; } > got.wav",
  };
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    ASSERT_EQ(Shell(std::string("rm -f got.wav; RUN=\"$ZELHOST decode --module $(dirname \"$ZELHOST\")/"
                                "zelimport-tools-delivers-more.so $SAMPLES/speech-ulaw.zel\"; ") +
                    script),
              0)
        << Errors();
    const std::string got = File("got.wav");
    ASSERT_GT(got.size(), 44u + 8u);
    const std::string trailer = "TRAILER\n";
    EXPECT_EQ(got.substr(got.size() - trailer.size()), trailer);
    const size_t data = got.size() - trailer.size() - 44;
    EXPECT_GT(data, 55136u) << "the module delivered no more than it described";
    EXPECT_EQ(got.substr(36, 4), "data");
    EXPECT_EQ(Le32(got, 40), data);
    EXPECT_EQ(Le32(got, 4), data + 36);
  }
}

}  // namespace
