#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host_object.h"
#include "platform/host/memory_block.h"

namespace zel::host {

// Asked of a source or target by QueryInterface, to find the host's own
// FileSource behind it.
constexpr Guid IID_HostFileSource = Guid::Make(0x5A3D6B20, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20,
                                               0x6C, 0x73, 0x0E, 0x51, 0xA4);

// What a reader is attached to and a writer writes to: a file by path, or
// bytes held in memory. Streams opened on a memory source share its bytes.
class FileSource final : public HostObject<Unknown> {
 public:
  FileSource(Host& host, std::string path);
  FileSource(Host& host, SharedBlock block);

  bool InMemory() const { return block_ != nullptr; }
  const std::string& Path() const { return path_; }
  const SharedBlock& Block() const { return block_; }
  // The bytes in memory; a copy of the file's for a path.
  std::vector<uint8_t> Bytes() const;
  // How the journal names it: "memory", or the file's name without folders.
  std::string Label() const;

  // The FileSource behind an object, or null. No reference is kept.
  static FileSource* From(Unknown* object);

 private:
  std::string path_;
  SharedBlock block_;
};

}  // namespace zel::host
