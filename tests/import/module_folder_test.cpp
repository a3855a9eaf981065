/*
 * Checks that CutToFolder shortens a module's path in place to its folder, whichever separator
 * comes last, and leaves a name without separators as it is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/import/host_module_folder.h"

namespace zel {
namespace {

struct FolderCase {
  std::string name;
  std::string folder;
};

TEST(ModuleFolder, CutsAtTheLastBackslashOrSlash) {
  const FolderCase cases[] = {
      {"C:\\Program Files\\Host\\host.exe", "C:\\Program Files\\Host"},
      {"\\\\server\\share\\host.exe", "\\\\server\\share"},
      {"C:\\host.exe", "C:"},
      {"host.exe", "host.exe"},
      {"\\host.exe", ""},
      {"C:\\Host\\", "C:\\Host"},
      {"/usr/lib/zel/zelimport.so", "/usr/lib/zel"},
      {"/zelimport.so", ""},
      {"C:/Host/host.exe", "C:/Host"},
      {"C:\\Host/lib\\zelimport.dll", "C:\\Host/lib"},
      {"/opt/a\\b/host", "/opt/a\\b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char path[kModulePathSize] = {};
    // The zeroed buffer supplies the terminator that this copy leaves out.
    std::memcpy(path, c.name.data(), c.name.size());
    CutToFolder(path);
    EXPECT_EQ(std::string(path), c.folder) << c.name;
  }
}

TEST(ModuleFolder, NameFillingTheBufferIsEndedInsideIt) {
  char path[kModulePathSize];
  std::memset(path, 'a', sizeof path);
  path[10] = '\\';
  CutToFolder(path);
  EXPECT_EQ(std::string(path), std::string(10, 'a'));

  // With neither a separator nor a terminator in the buffer, the last byte gives way to the
  // terminator, so one character fewer remains.
  std::memset(path, 'b', sizeof path);
  CutToFolder(path);
  EXPECT_EQ(std::string(path), std::string(kModulePathSize - 1, 'b'));
}

}  // namespace
}  // namespace zel
