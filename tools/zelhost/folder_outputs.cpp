/*
 * Works out where each input's output goes when a whole folder receives them, and checks that plan
 * up front. OutputInFolder builds one path, CheckFolderOutputs runs it over the inputs and throws
 * UsageError at the first clash, and FolderProblem words what is wrong with the folder itself.
 */
#include "folder_outputs.h"

#include <filesystem>
#include <set>

#include "command_line.h"

namespace zel::tool {

std::string OutputInFolder(const std::string& folder, const std::string& input,
                           const char* extension) {
  // Only the last extension is replaced: a/take.1.wav gives take.1 plus the new one.
  const std::string name = std::filesystem::path(input).filename().replace_extension(extension).string();
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (separated ? "" : "/") + name;
}

void CheckFolderOutputs(const std::string& folder, const std::vector<std::string>& inputs,
                        const char* extension) {
  std::set<std::string> names;
  for (const std::string& input : inputs) {
    if (input == "-") throw UsageError{"-d needs named inputs: - has no name to give its output"};
    const std::string output = OutputInFolder(folder, input, extension);
    // Directories are dropped, so a/tone.wav and b/tone.zel clash here.
    if (!names.insert(output).second)
      throw UsageError{"two inputs would both be written to " + output};
  }
}

std::string FolderProblem(const std::string& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return "";
  return std::filesystem::exists(folder, error) ? "is not a folder" : "no such folder";
}

}  // namespace zel::tool
