#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host_identifiers.h"
#include "platform/host/host_object.h"
#include "platform/host/memory_block.h"

namespace zel::host {

// What a reader is attached to and a writer writes to: a file by its UTF-8
// path, or bytes held in memory. Streams opened on a memory source share its bytes.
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
