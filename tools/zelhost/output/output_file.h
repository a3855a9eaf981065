// The output side: output files, temporaries, spool, trim, the WAV writer, folder outputs.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/buffer_pool.h"
#include "platform/host/standard_sinks.h"
#include <zel/result_codes.h>

namespace zel::tool {

// What an output may not be, beyond what the system refuses.
struct OutputChecks {
  std::string input;       // the input's path: an output that is that file is refused
  bool noClobber = false;  // an existing file is kept, not overwritten
  // An existing file's new content is made whole in TMPDIR, not in the
  // file's folder, and copied over it: for a run again after the folder ran
  // out of room (OutOfRoomInFolder).
  bool temporaryElsewhere = false;
};

// The system's words for a write that failed, with the limit named where
// the file grew past the size this process may write (ulimit -f): "File too
// large (this process may write files of at most 8192 bytes: ulimit -f)".
std::string WriteFailureWords(const std::string& systemWords);

// Where a command writes, as the path points:
// - "-", and a path that names one of the program's descriptors
//   (/dev/stdout, /dev/fd/N, /proc/self/fd/N, a link to one: a process
//   substitution, a file opened for appending), is written straight through
//   that descriptor, as a stream;
// - an existing symbolic link is followed to its target, a relative target
//   from the link's folder;
// - a device, FIFO or socket is written straight, as a stream;
// - a regular file, or a new name, is written under a short temporary name
//   in the final file's folder and renamed over it at Commit (an existing
//   file's mode is kept), so a failure or an interruption leaves neither a
//   partial file nor a damaged earlier one; on Linux a new name is written
//   as a file with no name at all, linked in at Commit;
// - a file with other hard links, and a writable file in a folder that takes
//   no new file, are written in full to a temporary file (in the folder
//   where it can be, else in TMPDIR) and copied over the file at Commit, so
//   every name sees the new file and an interruption before the copy leaves
//   the earlier one whole; an existing file whose folder has no room left
//   for the temporary file (a full disk, a quota) too: where it cannot be
//   made there, and, by OutOfRoomInFolder and a run again, where it cannot
//   be written there.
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
  bool IsStandardOutput() const { return parts_.standardOutput; }
  const std::string& Path() const { return parts_.path; }
  // The output failed because its reader went away (a closed pipe): the run
  // ends quietly, as the reader wanted no more.
  bool ReaderGone() const;

  // The output replaces an existing file through a temporary file in the
  // file's folder, and that folder ran out of room while it was written or
  // closed (No space left on device, Disk quota exceeded): written again
  // with OutputChecks::temporaryElsewhere, the output can still be made.
  bool OutOfRoomInFolder() const;

  // Closes the output and gives it its name; the failure, with the reason.
  Result Commit(std::string* reason);
  // Closes the output and removes what was written under the temporary name.
  void Abandon();

 private:
  struct Parts {
    std::string path;
    std::string target;     // where the links lead
    std::string temporary;  // empty when written straight
    bool copyOver = false;  // the temporary is copied over the target, not renamed
    std::FILE* file = nullptr;  // ours to close; null for a standard stream
    bool standardOutput = false;
    bool unnamed = false;  // a new file without a name until Commit links it in
    bool noClobber = false;  // a file of the name made meanwhile is kept
    bool replacesInFolder = false;  // an existing file's temporary is beside it
    // Made by us: new, regular, from byte 0.
    bool OurOwn() const { return !temporary.empty() || unnamed; }
  };
  explicit OutputFile(Parts parts);
  Result FlushFile(std::string* reason);
  Result CloseFile(std::string* reason);
  Result CloseOurFile(Result r, std::string* reason);
  Result CommitUnnamed(std::string* reason);

  Parts parts_;
  host::PooledBuffer stage_;  // the file's stdio buffer: outlives the file
  std::unique_ptr<host::FileSink> sink_;
  bool seekable_;
  bool done_ = false;
  int closeCause_ = 0;  // the system's reason a close failed
};

}  // namespace zel::tool
