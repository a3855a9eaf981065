#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/wav_file.h"

namespace zel::codec {

// Reads a RIFF/WAVE file front to back, as a pipe delivers it: the chunks
// before "data" are walked (skipped ones by seeking where the file allows,
// else by reading), "fmt " is parsed, and the data chunk's bytes are then
// read block by block. Nothing but the current block is held, whatever the
// file's size. RF64 (sizes in its "ds64" chunk) and Wave64 files are read
// the same way. A streamed file, whose writer could not go back to give the
// sizes (a data size of 0xFFFFFFFF, or the 0x7FFFF000 sox gives; a RIFF
// size of 0xFFFFFFFF; a data size of 0 where the RIFF size counts no chunk
// after the data), is read to the end of the input. Every failure is a WaveError whose text
// says, in words and without the file's name, what is wrong with the file.
class WavReader {
 public:
  // "-" is standard input. Throws WaveError.
  explicit WavReader(const std::string& path);
  ~WavReader();
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;

  const WaveFormat& Format() const { return format_; }
  // The size the data chunk's header gives; 0 for a streamed file.
  uint64_t DeclaredBytes() const { return declared_; }
  // What the file holds of the data chunk: known up front for a regular
  // file (standard input among them), else the declared size (a pipe cannot
  // tell before it ends; 0 for a streamed one).
  uint64_t HeldBytes() const { return held_; }
  bool SizeKnown() const { return sizeKnown_; }
  // The data runs to the end of the input, whatever its header gives.
  bool Streamed() const { return streamed_; }
  // The data bytes Read has delivered.
  uint64_t DataRead() const { return read_; }
  // Once read to its end: the data chunk ended before the size it declares.
  bool CutShort() const { return !streamed_ && read_ < declared_; }

  // Reads up to count bytes of the data chunk: fewer only at its end or at
  // the end of the input. Throws WaveError when the input cannot be read.
  size_t Read(uint8_t* bytes, size_t count);

 private:
  size_t ReadSome(uint8_t* bytes, size_t count);
  void ReadHeader();
  void WalkRiff(bool rf64);
  void WalkWave64();
  void ReadFormat(uint64_t size, uint64_t pad);
  bool EmptyMeansUnknown();
  void StartData(uint64_t declared, bool streamed);
  void Skip(uint64_t count);
  [[noreturn]] void HeaderEnds() const;

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool sizeKnown_ = false;
  uint64_t fileBytes_ = 0;
  uint64_t position_ = 0;  // bytes consumed from the input
  uint8_t peek_[8] = {};   // read, and given out again before the rest
  size_t peeked_ = 0;
  WaveFormat format_;
  uint64_t declared_ = 0;
  uint64_t held_ = 0;
  uint64_t left_ = 0;  // of the data chunk, still to read
  uint64_t read_ = 0;
  bool streamed_ = false;
  uint64_t riffSize_ = 0;     // the RIFF size, or RF64's from "ds64"
  bool riffUnknown_ = false;  // 0 or all ones: the writer did not know it
  bool haveFormat_ = false;
  std::string formatInOtherCase_;  // the name of a "FMT " or the like passed
};

// What a file that is no RIFF/WAVE file is, in words, from its opening
// bytes: "not a RIFF/WAVE file (it looks like FLAC)".
std::string NotWaveText(const uint8_t* bytes, size_t count);

// A format tag in hex with the name of its coding where it is a known one:
// "0x0055 (MPEG Layer 3)".
std::string FormatTagText(uint16_t tag);

}  // namespace zel::codec
