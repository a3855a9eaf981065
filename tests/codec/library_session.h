/*
 * Opens and closes codec library sessions for the tests, so that each test states only what it
 * checks. InitRecord builds a request the library accepts, and LibrarySession holds the handle
 * from construction to destruction.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include <zel/codec_library_imports.h>

namespace zel::codec::test {

inline LibraryInitRecord InitRecord(const char* folder) {
  LibraryInitRecord record;
  // Must come before the fields are set; it also makes CodecCount start at 0, which tests of
  // refused records rely on.
  std::memset(&record, 0, sizeof record);
  record.Size = kLibraryInitRecordSize;
  record.Version = kLibraryInitVersion;
  record.Flags = kLibraryInitFlags;
  record.FolderPath.Set(folder);
  return record;
}

// A library session for the length of a test.
class LibrarySession {
 public:
  LibrarySession() {
    LibraryInitRecord record = InitRecord("C:\\host");
    status_ = static_cast<uint16_t>(InitLibrary(&handle_, &record));
    codecCount_ = record.CodecCount;
  }
  ~LibrarySession() {
    // After a failed InitLibrary there is no session to close.
    if (status_ == 0) ExitLibrary(&handle_);
  }
  // A copy would close the same handle a second time.
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

  uint16_t Status() const { return status_; }
  uint32_t Handle() const { return handle_; }
  uint16_t CodecCount() const { return codecCount_; }

 private:
  uint32_t handle_ = 0;
  uint16_t status_ = 0;
  uint16_t codecCount_ = 0;
};

// Only the low 16 bits count: 0x00010000 is success, 0x00010005 is status 5.
inline uint16_t StatusOf(uint32_t returned) { return static_cast<uint16_t>(returned); }

}  // namespace zel::codec::test
