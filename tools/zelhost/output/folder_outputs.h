#pragma once

#include <string>
#include <vector>

namespace zel::tool {

// -d FOLDER: each input's output is FOLDER/NAME.EXT for NAME.any, joined as
// the user would type it, with the folder's own spelling.
std::string OutputInFolder(const std::string& folder, const std::string& input,
                           const char* extension = ".wav");

// Throws UsageError for an input with no name to give (-) and for two inputs
// that would be written to the same output.
void CheckFolderOutputs(const std::string& folder, const std::vector<std::string>& inputs,
                        const char* extension);

// Why the folder cannot take the outputs ("no such folder"), or empty.
std::string FolderProblem(const std::string& folder);

}  // namespace zel::tool
