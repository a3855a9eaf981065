/*
 * Names the outputs of a run that writes into one folder and finds the problems that can be known
 * from the names and the folder. CheckFolderOutputs builds its names with OutputInFolder, so it
 * compares the same strings that function returns for the same arguments.
 */
#include "tools/zelhost/output/folder_outputs.h"

#include <filesystem>
#include <map>

#include "tools/zelhost/commands/command_line.h"
#include "platform/codec/utf8_path.h"

namespace zel::tool {

std::string OutputInFolder(const std::string& folder, const std::string& input,
                           const char* extension) {
  // Only the last extension is replaced, and the input's own folder is dropped: a/x.y.zel gives
  // x.y.wav, and so does b/x.y.zel.
  const std::string name = codec::Utf8Of(codec::PathOf(input).filename().replace_extension(extension));
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
#if defined(_WIN32)
  // The user's own separator; where none was typed, the system's.
  const char separator = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos ? '/' : '\\';
#else
  const char separator = '/';
#endif
  return separated ? folder + name : folder + separator + name;
}

void CheckFolderOutputs(const std::string& folder, const std::vector<std::string>& inputs,
                        const char* extension) {
  // The pointers refer to elements of inputs, which outlives the map.
  std::map<std::string, const std::string*> names;  // each output, with the input it is for
  for (const std::string& input : inputs) {
    if (input == "-") throw UsageError{"-d needs named inputs: - has no name to give its output"};
    const std::string output = OutputInFolder(folder, input, extension);
    // emplace leaves an entry already there untouched, so on a clash at->second is the earlier
    // input.
    const auto [at, added] = names.emplace(output, &input);
    if (!added)
      throw UsageError{"two inputs would both be written to " + output + ": " + *at->second +
                       " and " + input + "; give them folders of their own (a run with -d for "
                       "each) or rename one"};
  }
}

std::string FolderProblem(const std::string& folder) {
  std::error_code error;
  const auto path = codec::PathOf(folder);
  // The error_code overloads do not throw; a path that cannot be examined is reported as no such
  // folder.
  if (std::filesystem::is_directory(path, error)) return "";
  return std::filesystem::exists(path, error) ? "is not a folder" : "no such folder";
}

}  // namespace zel::tool
