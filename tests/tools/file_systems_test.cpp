// zelhost on file systems that refuse: a full one (a small tmpfs, mounted in
// a mount namespace of the test's own), a read-only one, an immutable file.
// Each test works in a folder of its own through a small bash script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/tools/script_folder.h"

namespace {

namespace fs = std::filesystem;

class FileSystemsTest : public zel::testing::ScriptFolderTest {
 protected:
  FileSystemsTest() : ScriptFolderTest("zelhost-fs") {}
  void SetUp() override {
    ScriptFolderTest::SetUp();
    ASSERT_EQ(Shell("\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o ref.wav && "
                    "\"$ZELHOST\" encode \"$SAMPLES/speech.wav\" -o ref.zel && "
                    "\"$FIXTURE\" silence 3000000 big.zel && \"$ZELHOST\" decode big.zel -o ref-big.wav"),
              0)
        << Errors();
  }

  // How a script gets a mount namespace of its own where it may mount a
  // tmpfs: as root, or as root of a user namespace; empty where neither is
  // allowed (a container that withholds both).
  std::string Unshare() {
    for (const char* how : {"unshare -m", "unshare -Urm"}) {
      const std::string probe = std::string("mkdir -p probe; ") + how +
                                " sh -c 'mount -t tmpfs -o size=64k zelprobe probe'; s=$?; rmdir probe; exit $s";
      if (Shell(probe) == 0) return how;
    }
    return "";
  }

  // Runs the script in a mount namespace of its own, "full" a tmpfs mounted
  // with the options: the exit code.
  int InNamespace(const std::string& how, const std::string& options, const std::string& script) {
    return Shell("rm -rf full; mkdir full\ncat > inner.sh <<'EOF'\nset -u\n"
                 "mount -t tmpfs -o " + options + " zelfull full || exit 90\n" + script +
                 "\nEOF\nexport ZELHOST FIXTURE SAMPLES\n" + how + " bash inner.sh");
  }
};

// An existing file whose folder has no room left for its temporary file (a
// full disk, no inode left) is still replaced: its new content is made whole
// in TMPDIR and copied over it, so every name of it sees it. Where the
// temporary cannot be made, where its writing fails halfway (a large
// output), where its close finds no room (a small one). A new file has no
// such way: it fails, for want of room, and leaves nothing.
TEST_F(FileSystemsTest, AFullFolderSendsTheTemporaryToTMPDIR) {
  const std::string how = Unshare();
  if (how.empty()) GTEST_SKIP() << "no mount namespace for a small file system here";
  // Leaves 16 KiB free: what the old file, the links and the fill leave.
  const std::string fill =
      "head -c 64M /dev/zero > full/fill 2>/dev/null\n"
      "truncate -s $(( $(stat -c %s full/fill) - 16384 )) full/fill\n";
  struct Row {
    const char* name;
    const char* options;  // of the tmpfs
    std::string setup;    // makes full/got.out, then fills the file system
    const char* command;  // writes full/got.out
    const char* reference;
    int exit;
    const char* words;    // on standard error, "" for none
  };
  const std::string linked = "head -c 60000 /dev/urandom > full/got.out; ln full/got.out full/other.out\n";
  const Row kRows[] = {
      {"a hard-linked output whose temporary finds no room as it is closed", "size=256k", linked + fill,
       "decode \"$SAMPLES/speech-ulaw.zel\"", "ref.wav", 0, ""},
      {"a hard-linked output whose temporary finds no room halfway", "size=4m",
       "head -c 3100000 /dev/urandom > full/got.out; ln full/got.out full/other.out\n" + fill,
       "decode big.zel", "ref-big.wav", 0, ""},
      {"a hard-linked output whose temporary finds no inode", "size=1m,nr_inodes=3",
       linked + "for n in 1 2 3 4; do { : > full/inode$n; } 2>/dev/null; done\n"
                "{ : > full/probe; } 2>/dev/null && exit 91\n",
       "decode \"$SAMPLES/speech-ulaw.zel\"", "ref.wav", 0, ""},
      {"an output of one name", "size=256k", "head -c 60000 /dev/urandom > full/got.out\n" + fill,
       "decode \"$SAMPLES/speech-ulaw.zel\" --via stream", "ref.wav", 0, ""},
      {"encode into a hard-linked output", "size=256k", linked + fill,
       "encode \"$SAMPLES/speech.wav\"", "ref.zel", 0, ""},
      {"a new output", "size=256k", fill, "decode \"$SAMPLES/speech-ulaw.zel\"", nullptr, 1,
       "zelhost: full/got.out: cannot write: No space left on device: ErrWriteFault (0x8007001D)\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const std::string script =
        row.setup +
        "ino=$(stat -c %i full/got.out 2>/dev/null)\n"
        "\"$ZELHOST\" " + row.command + " -o full/got.out; status=$?\n"
        "ls -A full | grep zelhost- >&2 && exit 92\n" +
        (row.reference != nullptr
             ? std::string("cmp full/got.out ") + row.reference + " >&2 || exit 93\n"
               "[ \"$(stat -c %i full/got.out)\" = \"$ino\" ] || exit 94\n"
               "[ ! -e full/other.out ] || cmp full/other.out full/got.out >&2 || exit 95\n"
             : std::string("[ -e full/got.out ] && exit 96\n")) +
        "exit $status";
    EXPECT_EQ(InNamespace(how, row.options, script), row.exit) << Errors();
    EXPECT_EQ(Errors(), row.words);
  }
}

// The system's own words for a file that may not be written: a read-only
// file system, an immutable file (as root, where the file system has such
// files), not "Permission denied". The earlier file stays.
TEST_F(FileSystemsTest, AFileThatMayNotBeWrittenIsSaidInTheSystemsWords) {
  const std::string how = Unshare();
  if (how.empty()) GTEST_SKIP() << "no mount namespace for a read-only file system here";
  const std::pair<const char*, const char*> kReadOnly[] = {
      {"full/old.wav", "zelhost: full/old.wav: cannot write: Read-only file system: ErrAccessDenied (0x80070005)\n"},
      {"full/new.wav",
       "zelhost: full/new.wav: cannot create a file in full: Read-only file system: ErrAccessDenied (0x80070005)\n"},
  };
  for (const auto& [output, words] : kReadOnly) {
    SCOPED_TRACE(output);
    EXPECT_EQ(InNamespace(how, "size=256k",
                          std::string("printf old > full/old.wav; mount -o remount,ro full || exit 91\n") +
                              "\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o " + output +
                              "; s=$?; [ \"$(cat full/old.wav)\" = old ] || exit 92; exit $s"),
              1);
    EXPECT_EQ(Errors(), words);
  }

  // An immutable file: here, or on a tmpfs (Linux 6.0 and later) where this
  // file system has none.
  for (const char* command : {"decode \"$SAMPLES/speech-ulaw.zel\"", "encode \"$SAMPLES/speech.wav\""}) {
    SCOPED_TRACE(command);
    const std::string run = std::string("\"$ZELHOST\" ") + command + " -o $at/locked.out; s=$?; "
                            "[ \"$(cat $at/locked.out)\" = old ] || s=92; chattr -i $at/locked.out; exit $s";
    const std::string here = "at=.; printf old > locked.out; chattr +i locked.out 2>/dev/null || exit 80; " + run;
    int status = Shell(here);
    if (status == 80)
      status = InNamespace(how, "size=256k",
                           "at=full; printf old > full/locked.out; chattr +i full/locked.out 2>/dev/null "
                           "|| exit 80; " + run);
    if (status == 80) GTEST_SKIP() << "no immutable files here (chattr +i is refused)";
    EXPECT_EQ(status, 1) << Errors();
    EXPECT_NE(Errors().find("locked.out: cannot write: Operation not permitted: ErrAccessDenied (0x80070005)\n"),
              std::string::npos)
        << Errors();
  }
}

// A temporary folder that is not there (TMPDIR=/nonexistent) is named, as
// the folder that was tried, where a temporary file must go there: the new
// content of a file whose folder takes no new file, a pipe's sound held until
// its size is known.
TEST_F(FileSystemsTest, ATemporaryFolderThatIsNotThereIsNamed) {
  if (geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no setpriv to run as another user";
  EXPECT_EQ(Shell("mkdir shut; printf old > shut/o.wav; chmod 555 shut; TMPDIR=/nonexistent "
                  "\"$ZELHOST\" decode \"$SAMPLES/speech-ulaw.zel\" -o shut/o.wav; s=$?; "
                  "[ \"$(cat shut/o.wav)\" = old ] || s=92; chmod 755 shut; exit $s",
                  true),
            1);
  EXPECT_EQ(Errors(), "zelhost: shut/o.wav: cannot make a temporary file in shut (Permission denied) or "
                      "in /nonexistent: No such file or directory: ErrFileNotFound (0x80070002)\n");
  // A WAV whose size its header does not give, from a pipe to a pipe.
  EXPECT_EQ(Shell("\"$(dirname \"$ZELHOST\")/wav_fixture\" s16 1 1000 streamed.wav streamed; "
                  "cat streamed.wav | TMPDIR=/nonexistent \"$ZELHOST\" encode - --codec pcm16 -o - | cat > "
                  "got.out; exit ${PIPESTATUS[1]}"),
            1);
  EXPECT_EQ(Errors(), "zelhost: standard output: cannot hold the sound until its size is known: cannot "
                      "make a temporary file in /nonexistent: No such file or directory\n");
}

}  // namespace
