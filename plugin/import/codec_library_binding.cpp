#include "codec_library_binding.h"

#include <cstring>

#include "host_module_folder.h"
#include "plugin/module/host_answer.h"
#include <zel/codec_library_imports.h>
#include <zel/counted_ref.h>
#include <zel/identifiers.h>

namespace zel {
namespace {
bool bound = false;
uint32_t handle = 0;
LibraryInitRecord initRecord{};
}  // namespace

bool LibraryBound() { return bound; }
uint32_t LibraryHandle() { return handle; }
const LibraryInitRecord& LibraryInitRecordOf() { return initRecord; }

Result BindLibrary(HostCallback* callback) {
  // Whatever a failing QueryInterface left behind goes back with the holder.
  CountedRef<HostModuleInfo> info;
  Result r = FromHost(callback->QueryInterface(IID_HostModuleInfo, info.PutVoid()));
  if (r != Ok) return r;

  std::memset(&initRecord, 0, sizeof initRecord);
  initRecord.Size = kLibraryInitRecordSize;
  initRecord.Version = kLibraryInitVersion;
  initRecord.Flags = kLibraryInitFlags;

  // The folder text only has to live while InitLibrary runs.
  char folder[kModulePathSize];
  r = HostModuleFolder(info.Get(), folder);
  if (r == Ok) {
    initRecord.FolderPath.Set(folder);
    if (LibraryStatus(InitLibrary(&handle, &initRecord)) != 0) r = ErrCodecLibrary;
    // The text is gone once this returns; the record keeps no pointer to it.
    initRecord.FolderPath.Set(nullptr);
  }
  info.Reset();

  if (r == Ok) bound = true;
  return r;
}

Result UnbindLibrary() {
  if (!bound) return Ok;
  const uint16_t status = LibraryStatus(ExitLibrary(&handle));
  bound = false;
  return status == 0 ? Ok : ErrCodecLibrary;
}

}  // namespace zel
