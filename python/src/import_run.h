#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "tools/zelhost/text/report.h"
#include "sample_sink.h"
#include "tools/zelhost/commands/session.h"
#include <zel/module_interfaces.h>

namespace zel::python {

// What the header step tells of a file, before any sound is delivered.
struct SoundFacts {
  std::vector<tool::Field> fields;  // zelhost info's, in its order
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint64_t frames = 0;      // whole frames the file holds, as delivered
  bool plain = false;       // 16-bit PCM: its own samples are the sound, no decoder needed
  std::string truncation;   // zelhost's warning for a file cut short, else empty
};

// The header step as an import runs it (the reader's own OpenSource), on the
// session's instance; throws Failure, in zelhost's words, for a file the
// module refuses. `name` is how the user's file reads in messages.
SoundFacts FactsOf(tool::Session& session, const std::string& name, const std::string& path);

// The frames [start, stop) a read of `total` frames covers, in the habits of
// Python's sound readers: a negative start or stop counts from the end, both
// are clipped to the sound, frames >= 0 counts from start (and goes with no
// stop). Throws Failure (a ValueError) for frames and stop together.
struct FrameRange {
  uint64_t start = 0;
  uint64_t count = 0;
};
FrameRange RangeOf(uint64_t total, int64_t start, bool hasStop, int64_t stop, int64_t frames);

// One import, as a host runs it: a reader of the class registered for
// "*.zel", attached to the file and pushed into a block receptor, whose
// samples go through a SampleSink into the caller's arrays. Call every
// member with ModuleLock held.
class ImportRun {
 public:
  ImportRun(std::shared_ptr<tool::Session> session, std::string name, std::string path,
            const SoundFacts& facts, SampleForm form, FrameRange range);
  ~ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  // Fills the array of `samples` (interleaved) from the delivery, pushing
  // until it is full or the sound has ended; the samples it holds. Throws
  // Failure when the module fails.
  size_t Fill(void* array, size_t samples);
  bool Ended() const { return ended_; }

 private:
  void End();

  std::shared_ptr<tool::Session> session_;
  std::string name_;
  std::string path_;
  std::shared_ptr<SampleSink> sink_;
  host::InstanceRef instance_;
  host::Ref<SoundReader> reader_;
  host::Ref<host::BlockReceptor> receptor_;
  bool ended_ = false;
};

}  // namespace zel::python
