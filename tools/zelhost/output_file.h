#pragma once

#include <memory>
#include <string>

#include "platform/host/standard_sinks.h"
#include <zel/result_codes.h>

namespace zel::tool {

// Where decode writes: standard output ("-"), or a file that appears only
// when the whole of it is written. A regular file is written under a
// temporary name in the same folder and renamed at Commit, so a failure, or
// an interruption, leaves neither a partial file nor a damaged earlier one.
// Something that is not a regular file (a named pipe, a device) is written
// in place.
class OutputFile {
 public:
  // Null when the output cannot be opened, with the failure in *why and the
  // system's reason in *reason.
  static std::unique_ptr<OutputFile> Open(const std::string& path, Result* why,
                                          std::string* reason);
  ~OutputFile();  // what was not committed goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  host::FileSink& Sink() { return *sink_; }
  // The output can go back to its start to write the header again.
  bool Seekable() const { return seekable_; }
  bool IsStandardOutput() const { return path_ == "-"; }
  const std::string& Path() const { return path_; }

  // Closes the output and gives it its name; the failure, with the reason.
  Result Commit(std::string* reason);
  // Closes the output and removes what was written under the temporary name.
  void Abandon();

 private:
  OutputFile(std::string path, std::string temporary, std::unique_ptr<host::FileSink> sink,
             bool seekable);

  std::string path_;
  std::string temporary_;  // empty when written in place
  std::unique_ptr<host::FileSink> sink_;
  bool seekable_;
  bool done_ = false;
};

}  // namespace zel::tool
