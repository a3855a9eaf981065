// The library's four exported functions. Each checks its records, does its
// work through the catalogue and the head reader, and turns every failure,
// exceptions included, into a status: nothing may unwind into the caller.
#include <cstring>
#include <string>

#include <zel/codec_library_imports.h>
#include "platform/codec/catalogue.h"
#include "platform/codec/library_status.h"
#include "platform/codec/riff_head.h"
#include "platform/codec/sessions.h"

namespace zel::codec {
namespace {

constexpr size_t kFolderPathCapacity = 256;

// Runs an entry point's body and maps any exception to kStatusInternal. The function is noexcept,
// so an exception that got past the handler would end the process.
template <typename Body>
uint32_t Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return kStatusInternal;
  }
}

// The folder text lives in a buffer of known capacity; it is read no further
// than that even when its terminator is missing.
std::string FolderOf(const LibraryInitRecord& record) {
  const char* text = static_cast<const char*>(record.FolderPath.Get());
  if (text == nullptr) return {};
  const void* end = std::memchr(text, 0, kFolderPathCapacity);
  return std::string(text, end ? static_cast<const char*>(end) - text : kFolderPathCapacity);
}

void Fill(CodecInfo& info, const CatalogueEntry& entry) {
  // Clears the whole record first, so fields not set below reach the caller as zero rather than as
  // stale memory.
  std::memset(&info, 0, sizeof info);
  info.CodecId = entry.codecId;
  info.Usable = 1;
  // The divisor and the three factors are the terms of BlockSize: A * B * C / divisor + 1, which
  // is 2 * 1 * 2 / 1 + 1 = 5 for the speech codec.
  info.BlockDivisor = entry.bytesPerUnit;
  info.BlockFactorA = entry.framesPerUnit;
  info.BlockFactorB = entry.unitChannels;
  info.BlockFactorC = entry.outputBytesPerSample;
}

}  // namespace
}  // namespace zel::codec

using namespace zel;
using namespace zel::codec;

uint32_t ZEL_CALL zel::InitLibrary(uint32_t* handle, LibraryInitRecord* record) {
  return Guarded([&]() -> uint32_t {
    if (handle == nullptr || record == nullptr) return kStatusBadArgument;
    if (record->Size != kLibraryInitRecordSize || record->Version != kLibraryInitVersion)
      return kStatusBadRecord;
    *handle = OpenSession(FolderOf(*record));
    // Counts layouts, not distinct codecs, so mono and stereo of one codec count twice; it is also
    // the upper bound for the index of GetCodecInfo.
    record->CodecCount = static_cast<uint16_t>(Catalogue().size());
    return kStatusOk;
  });
}

uint32_t ZEL_CALL zel::ExitLibrary(uint32_t* handle) {
  return Guarded([&]() -> uint32_t {
    if (handle == nullptr) return kStatusBadArgument;
    // A handle that fails to close keeps its value; it is zeroed only after success.
    if (!CloseSession(*handle)) return kStatusBadHandle;
    *handle = 0;
    return kStatusOk;
  });
}

uint32_t ZEL_CALL zel::GetCodecInfo(uint32_t handle, uint16_t index, CodecInfo* info) {
  return Guarded([&]() -> uint32_t {
    if (info == nullptr) return kStatusBadArgument;
    if (!SessionIsOpen(handle)) return kStatusBadHandle;
    const auto catalogue = Catalogue();
    // Valid indices run from 0 to CodecCount - 1, and two of them may report the same CodecId with
    // different block factors.
    if (index >= catalogue.size()) return kStatusBadIndex;
    Fill(*info, catalogue[index]);
    return kStatusOk;
  });
}

uint32_t ZEL_CALL zel::IdentifyFile(const IdentifyRequest* request, IdentifyResult* result) {
  return Guarded([&]() -> uint32_t {
    if (request == nullptr || result == nullptr) return kStatusBadArgument;
    if (request->Size != kIdentifyRequestSize || request->Version != kIdentifyRequestVersion)
      return kStatusBadRecord;
    if (!SessionIsOpen(request->LibraryHandle)) return kStatusBadHandle;
    const auto* head = static_cast<const uint8_t*>(request->Head.Get());
    if (head == nullptr) return kStatusBadArgument;
    // The span always covers kHeadBufferSize bytes, whatever the file's length, so the caller's
    // buffer must be at least that large.
    const auto format = ReadHeadFormat({head, kHeadBufferSize});
    if (!format) return kStatusNotRecognised;
    // All three format fields must match a row, so a known tag with an unlisted channel count or
    // sample width is not recognised.
    const CatalogueEntry* entry = FindByFormat(format->formatTag, format->channels, format->bitsPerSample);
    if (entry == nullptr) return kStatusNotRecognised;
    // Written only on success; the identifier does not tell mono from stereo.
    result->CodecId = entry->codecId;
    return kStatusOk;
  });
}
