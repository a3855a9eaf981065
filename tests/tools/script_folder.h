// A folder of a test's own in which bash scripts run zelhost: ZELHOST,
// FIXTURE and SAMPLES set, TMPDIR inside the folder (so what a run leaves
// there is seen), standard error kept in `errors`. Shared by the Linux-only
// tools tests that need real paths, descriptors and signals.
#ifndef ZEL_TESTS_TOOLS_SCRIPT_FOLDER_H
#define ZEL_TESTS_TOOLS_SCRIPT_FOLDER_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/program_folder.h"

namespace zel::testing {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Quote(const std::filesystem::path& path) {
  // Built by appending: GCC 12 at -O3 warns, falsely, on "'" + a temporary.
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

class ScriptFolderTest : public ::testing::Test {
 protected:
  explicit ScriptFolderTest(const char* prefix) : prefix_(prefix) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "tmp");
  }
  void TearDown() override {
    // What a run copied from a pipe goes with the run.
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "tmp")) << "a temporary copy was left behind";
    std::error_code error;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(folder_, error);
  }

  // Runs the script in the test's folder; the exit code (128 + N for a
  // signal). With asAnother, run as root, the script runs as nobody, whom the
  // system holds to the permissions of files and folders, in a folder that
  // nobody owns.
  int Shell(const std::string& script, bool asAnother = false) {
    const std::filesystem::path bin = host::ProgramFolder();
    std::ofstream(folder_ / "run.sh") << "cd " << Quote(folder_) << " || exit 99\n"
                                      << "export TMPDIR=" << Quote(folder_ / "tmp") << "\n"
                                      << "ZELHOST=" << Quote(bin / "zelhost") << "\n"
                                      << "FIXTURE=" << Quote(bin / "zel_fixture") << "\n"
                                      << "SAMPLES=" << Quote(ZEL_SAMPLES_DIR) << "\n"
                                      << script << "\n";
    std::string command = "bash " + Quote(folder_ / "run.sh") + " 2>" + Quote(folder_ / "errors");
    if (asAnother && geteuid() == 0) {
      const std::string own = "chown -R 65534:65534 " + Quote(folder_);
      if (std::system(own.c_str()) != 0) return 98;
      command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    }
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Errors() const { return ReadText(folder_ / "errors"); }
  std::string File(const std::string& name) const { return ReadText(folder_ / name); }
  std::filesystem::path At(const std::string& name) const { return folder_ / name; }

 private:
  std::string prefix_;
  std::filesystem::path folder_;
};

}  // namespace zel::testing

#endif
