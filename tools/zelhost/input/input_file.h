// The input side: input files and their facts, problems in words, the header step.
#pragma once

#include <memory>
#include <string>

namespace zel::tool {

// An input as the module reads it. The module seeks, so what cannot seek
// (standard input as "-", a pipe, FIFO or character device named by its
// path: /dev/stdin, a process substitution) is first copied to a temporary
// file, which goes with the object. Anything else, present or not, is read
// at its path, whatever characters its name holds, so the module's own
// answer names what is wrong.
class InputFile {
 public:
  // Null when a stream cannot be copied, with the words in *problem.
  static std::unique_ptr<InputFile> Open(const std::string& name, std::string* problem);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The path the module opens.
  const std::string& Path() const { return path_; }
  // The name the user gave.
  const std::string& Name() const { return name_; }
  bool Copied() const { return copied_; }

 private:
  InputFile(std::string name, std::string path, bool copied)
      : name_(std::move(name)), path_(std::move(path)), copied_(copied) {}

  std::string name_;
  std::string path_;
  bool copied_;
};

}  // namespace zel::tool
