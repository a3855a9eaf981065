// Batches: a command's files, run here or shared among workers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "tools/zelhost/commands/command_line.h"

namespace zel::tool {

// A command's files, run one by one in each process that takes part.
struct BatchWork {
  size_t files = 0;
  // How the file is named in a message about it.
  std::function<std::string(size_t)> name;
  // Before a process's first file: 0, or the exit code of a process that
  // cannot run any (its message printed).
  std::function<int()> begin;
  // One file, its lines printed: its exit code.
  std::function<int(size_t)> run;
  // After a process's last file: 0, or 1 when something went wrong.
  std::function<int()> end;
  // The folder the outputs go to, where a worker that dies without a word
  // may leave a temporary file; empty for none.
  std::string outputFolder;
};

// Of two exit codes, the one a run of both ends with: a failure outweighs a
// file cut short, which outweighs success.
int WorseExit(int a, int b);

// -j N / --jobs N: the number of processes a batch runs in, 0 meaning one per
// core; 1 when the option is absent. Throws UsageError for anything else.
unsigned JobsOption(const CommandLine& line);

// Runs every file of the work in up to `jobs` worker processes, or in this
// one for a single job; each file's lines come out in the order of the files.
// The worst of the exit codes.
int RunBatch(const BatchWork& work, unsigned jobs);

// The workers' side of RunBatch where processes can be forked; elsewhere the
// files run in this process.
int RunInWorkers(const BatchWork& work, unsigned jobs);

}  // namespace zel::tool
