#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zel::host {

// A file path no other test uses, even in another process running at the
// same time: the test's full name and the process ID are in it. The file is
// removed when the TempFile goes.
class TempFile {
 public:
  explicit TempFile(const std::string& name) : path_(MakePath(name)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::remove(path_.c_str()); }

  const std::string& Path() const { return path_; }

 private:
  static std::string MakePath(const std::string& name) {
    std::string test = "outside_a_test";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
      test = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : test)
      if (c == '/' || c == '\\') c = '_';  // parameterised names have slashes
#if defined(_WIN32)
    long pid = _getpid();
#else
    long pid = static_cast<long>(getpid());
#endif
    return ::testing::TempDir() + "zel_host_" + test + "_" + std::to_string(pid) + "_" + name;
  }

  std::string path_;
};

}  // namespace zel::host
