#pragma once

#include <memory>
#include <string>

#include "platform/host/standard_sinks.h"
#include <zel/result_codes.h>

namespace zel::tool {

// What an output may not be, beyond what the system refuses.
struct OutputChecks {
  std::string input;       // the input's path: an output that is that file is refused
  bool noClobber = false;  // an existing file is kept, not overwritten
};

// Where a command writes, as the path points:
// - "-", and a path that names standard output (/dev/stdout, /proc/self/fd/1,
//   a link to one), is standard output, written as a stream;
// - an existing symbolic link is followed to its target;
// - a device, FIFO or socket is written straight, as a stream;
// - a regular file, or a new name, is written under a temporary name in the
//   final file's folder and renamed over it at Commit (an existing file's
//   mode is kept), so a failure or an interruption leaves neither a partial
//   file nor a damaged earlier one. Where that folder takes no new file, a
//   writable existing file is written in place.
// Binary output is never written to a terminal.
class OutputFile {
 public:
  // Null when the output cannot be opened or is refused: the result code in
  // *why (0 for a refusal of the tool's own) and the words in *reason.
  static std::unique_ptr<OutputFile> Open(const std::string& path, Result* why,
                                          std::string* reason);
  static std::unique_ptr<OutputFile> Open(const std::string& path, const OutputChecks& checks,
                                          Result* why, std::string* reason);
  ~OutputFile();  // what was not committed goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  host::FileSink& Sink() { return *sink_; }
  // The output is the file from its first byte and can go back there to
  // write a header again: not a pipe, not a file appended to.
  bool Seekable() const { return seekable_; }
  bool IsStandardOutput() const { return standardOutput_; }
  const std::string& Path() const { return path_; }
  // The output failed because its reader went away (a closed pipe): the run
  // ends quietly, as the reader wanted no more.
  bool ReaderGone() const;

  // Closes the output and gives it its name; the failure, with the reason.
  Result Commit(std::string* reason);
  // Closes the output and removes what was written under the temporary name.
  void Abandon();

 private:
  OutputFile(std::string path, std::string target, std::string temporary,
             std::unique_ptr<host::FileSink> sink, bool seekable, bool standardOutput);

  std::string path_;
  std::string target_;     // where the links lead
  std::string temporary_;  // empty when written in place
  std::unique_ptr<host::FileSink> sink_;
  bool seekable_;
  bool standardOutput_;
  bool done_ = false;
};

}  // namespace zel::tool
