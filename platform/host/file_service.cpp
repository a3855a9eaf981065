/*
 * Hands out streams on a source object: a BlockStream over the shared bytes when the source is in
 * memory, a FileStream on its path otherwise. Both open calls go the same way: the out-parameter
 * is checked and cleared, the object is resolved to a FileSource, Enter gives the verdict, and
 * HandingOut runs the work and takes the stream back if a failure is planned for afterwards. No
 * file is touched here, since a FileStream opens its file in DoOpen.
 */
#include "platform/host/handing_out.h"
#include "platform/host/block_stream.h"
#include "platform/host/file_source.h"
#include "platform/host/file_stream.h"
#include "platform/host/host.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// How the journal names a source: a file's name, "memory", or "?" for an
// object that is not the host's. Only ever formatted while the journal is on.
struct SourceLabel {
  const FileSource* file;
};

SourceLabel Label(const FileSource* file) { return SourceLabel{file}; }

void AppendArgument(std::string& line, SourceLabel label) {
  // The two arms combine into one temporary std::string, so the view on it is valid only until
  // this statement ends.
  host::AppendArgument(line, std::string_view(label.file != nullptr ? label.file->Label() : "?"));
}

// Opens streams on the host's file sources. Read streams of a memory source
// only read; write streams of a memory target read back what was written.
class FileServiceObject final : public HostObject<FileService> {
 public:
  explicit FileServiceObject(Host& host) : HostObject(host, "FileService", IID_FileService) {}

  // Slots 3 to 8, between Release and OpenReadStream; SlotName has no name for these six.
  Result ZEL_CALL Reserved(SlotTag<3>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<4>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<5>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<6>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<7>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<8>*) override { return ErrNotSupported; }

  Result ZEL_CALL OpenReadStream(Unknown* source, FileFormatSpec* formatSpec,
                                 HostStream** stream) override {
    static const Operation kOpenReadStream = Operation::Named("FileService.OpenReadStream");
    return Guarded([&]() -> Result {
      // HandingOut looks at *stream even when the work has failed, so the pointer must be usable
      // and start out null.
      if (stream == nullptr) return ErrInvalidArgument;
      *stream = nullptr;
      FileSource* file = FileSource::From(source);
      // The code is gathered for Enter before the work refuses a null formatSpec, so null is
      // passed on as 0.
      uint32_t code = formatSpec ? static_cast<uint32_t>(formatSpec->FormatCode) : 0;
      return HandingOut(TheHost().Enter(kOpenReadStream, Label(file), code), stream, [&]() -> Result {
        // formatSpec is required, yet its code has no say in which stream is made.
        if (file == nullptr || formatSpec == nullptr) return ErrInvalidArgument;
        if (file->InMemory())
          *stream = new BlockStream(TheHost(), file->Block(), BlockStream::Rules{});
        else
          *stream = new FileStream(TheHost(), file->Path(), FileStream::Direction::Read);
        return 0;
      });
    });
  }

  Result ZEL_CALL OpenWriteStream(Unknown* target, HostStream** stream) override {
    static const Operation kOpenWriteStream = Operation::Named("FileService.OpenWriteStream");
    return Guarded([&]() -> Result {
      if (stream == nullptr) return ErrInvalidArgument;
      *stream = nullptr;
      FileSource* file = FileSource::From(target);
      return HandingOut(TheHost().Enter(kOpenWriteStream, Label(file)), stream, [&]() -> Result {
        if (file == nullptr) return ErrInvalidArgument;
        if (file->InMemory()) {
          // The rules start from the same defaults as for a read stream; readable is left as it
          // stands there.
          BlockStream::Rules rules;
          rules.writable = true;
          rules.truncateOnCreate = true;
          *stream = new BlockStream(TheHost(), file->Block(), rules);
        } else {
          *stream = new FileStream(TheHost(), file->Path(), FileStream::Direction::Write);
        }
        return 0;
      });
    });
  }
};

}  // namespace

void NewFileService(Host& host, void** object) {
  *object = static_cast<FileService*>(new FileServiceObject(host));
}

}  // namespace zel::host
