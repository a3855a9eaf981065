/*
 * Stands in for the codec library's four imports, with one global state behind them. A test sets
 * the answers in that state beforehand; each import logs its call, keeps what the module passed
 * and then answers. Because the state is shared by the whole program, a test that skips
 * ResetCodecLibrary sees the settings and calls of the one before.
 */
#include "codec_library_double.h"

#include <cstring>

#include <zel/codec_library_imports.h>

// Every answer carries noise in its high 16 bits: the status is the low 16
// bits alone.
namespace zel::testing {
namespace {
CodecLibraryDouble state;
}

CodecLibraryDouble& CodecLibrary() { return state; }
void ResetCodecLibrary() { state = CodecLibraryDouble{}; }

void CodecLibraryDouble::Log(const std::string& call) {
  calls.push_back(call);
  if (record) record(call);
}

}  // namespace zel::testing

using zel::testing::CodecLibrary;

extern "C" {

uint32_t ZEL_CALL InitLibrary(uint32_t* handle, zel::LibraryInitRecord* record) {
  auto& lib = CodecLibrary();
  lib.Log("InitLibrary");
  // Copied before anything is written back, so initRecord shows the record as the module passed
  // it.
  lib.initRecord = *record;
  const char* folder = static_cast<const char*>(record->FolderPath.Get());
  lib.folder = folder != nullptr ? folder : "<null>";
  // A failure leaves the handle and CodecCount unwritten. Status 5 is answered as 0xABCD0005.
  if (lib.initStatus != 0) return 0xABCD0000u | lib.initStatus;
  *handle = lib.handle;
  record->CodecCount = lib.codecCount;
  if (lib.initScribble != 0) {
    std::memset(record->Unused12, lib.initScribble, sizeof record->Unused12);
    std::memset(record->Unused20, lib.initScribble, sizeof record->Unused20);
    std::memset(record->Unused34, lib.initScribble, sizeof record->Unused34);
  }
  return 0x4B1D0000u;
}

uint32_t ZEL_CALL ExitLibrary(uint32_t* handle) {
  auto& lib = CodecLibrary();
  lib.Log("ExitLibrary(" + std::to_string(*handle) + ")");
  return 0x00010000u | lib.exitStatus;
}

uint32_t ZEL_CALL GetCodecInfo(uint32_t handle, uint16_t index, zel::CodecInfo* info) {
  auto& lib = CodecLibrary();
  lib.Log("GetCodecInfo(" + std::to_string(handle) + "," + std::to_string(index) + ")");
  // Call 65536 since the last IdentifyFile is the first to be refused, whatever the index.
  if (++lib.infoCallsInSearch > 0xFFFF) return 0xDEAD;
  // codecCount is set apart from entries, so a test can announce more codecs than exist; the
  // surplus indexes fail here.
  if (index >= lib.entries.size()) return 1;
  const auto& e = lib.entries[index];
  if (e.status != 0) return e.status;
  info->CodecId = e.codecId;
  info->Usable = e.usable;
  info->BlockDivisor = e.divisor;
  info->BlockFactorA = e.factorA;
  info->BlockFactorB = e.factorB;
  info->BlockFactorC = e.factorC;
  return 0x77770000u;
}

uint32_t ZEL_CALL IdentifyFile(const zel::IdentifyRequest* request, zel::IdentifyResult* result) {
  auto& lib = CodecLibrary();
  lib.Log("IdentifyFile");
  lib.infoCallsInSearch = 0;
  lib.request = *request;
  lib.identifyHandle = request->LibraryHandle;
  // Reads the full kHeadBufferSize whatever the file's length, so the module's buffer must be at
  // least that big. It is kept even when the answer is a failure.
  std::memcpy(lib.head.data(), request->Head.Get(), zel::kHeadBufferSize);
  if (lib.identifyStatus != 0) return 0x12340000u | lib.identifyStatus;
  result->CodecId = lib.identifiedCodec;
  return 0x56780000u;
}

}  // extern "C"
