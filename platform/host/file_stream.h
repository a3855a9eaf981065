#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/buffer_pool.h"
#include "platform/host/stream_base.h"

namespace zel::host {

// A stream on a file by its UTF-8 path (opened by its wide name on Windows),
// read-only or write-only. Reads go through a
// page-aligned buffer of 1 MiB filled from page boundaries of the file;
// writes gather in it, and writes as large as the buffer go straight to the
// file. The file is opened by Open: for reading it
// must exist (ErrFileNotFound otherwise); for writing it is created empty,
// whatever the mode. A file larger than 4 GiB - 1 reports that size.
class FileStream final : public StreamBase {
 public:
  enum class Direction { Read, Write };

  FileStream(Host& host, std::string path, Direction direction);
  ~FileStream() override;

 private:
  Result DoOpen(uint32_t mode, uint32_t access) override;
  Result DoClose() override;
  Result DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) override;
  Result DoWrite(const uint8_t* buffer, uint32_t count, uint32_t* written) override;
  Result DoSize(uint32_t* size) override;
  Result DoFlush() override;

  bool PlaceAt(uint64_t position);
  Result WritePending();

  std::string path_;
  Direction direction_;
  std::FILE* file_ = nullptr;
  PooledBuffer buffer_;
  uint8_t* window_ = nullptr;  // the page-aligned part of buffer_ in use
  uint32_t bufferStart_ = 0;   // file position of buffer_[0]
  uint32_t bufferLength_ = 0;  // bytes read ahead, or bytes waiting to be written
  uint32_t size_ = 0;
  uint64_t filePosition_ = 0;  // where the FILE stands, to skip needless seeks
};

}  // namespace zel::host
