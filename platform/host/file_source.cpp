/*
 * Holds what streams are opened on, either a path or a shared block; a non-null block_ is what
 * makes a source count as memory in every method. From leads back from a bare interface pointer to
 * this class by asking the object for IID_HostFileSource.
 */
#include "platform/host/file_source.h"

#include <cstdio>

#include "platform/codec/utf8_path.h"
#include "platform/host/host.h"

namespace zel::host {

FileSource::FileSource(Host& host, std::string path)
    : HostObject(host, "FileSource", IID_HostFileSource), path_(std::move(path)) {}

FileSource::FileSource(Host& host, SharedBlock block)
    : HostObject(host, "FileSource", IID_HostFileSource), block_(std::move(block)) {}

std::vector<uint8_t> FileSource::Bytes() const {
  if (block_ != nullptr) return {block_->bytes.begin(), block_->bytes.end()};
  std::vector<uint8_t> bytes;
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  if (std::FILE* file = codec::OpenFile(path_, "rb")) {
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
      bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
  }
  return bytes;
}

std::string FileSource::Label() const {
  if (block_ != nullptr) return "memory";
  // Cuts after the last separator of either kind: "a/b\c.snd" gives "c.snd", and a path without
  // one is returned whole.
  size_t cut = path_.find_last_of("/\\");
  return cut == std::string::npos ? path_ : path_.substr(cut + 1);
}

FileSource* FileSource::From(Unknown* object) {
  if (object == nullptr) return nullptr;
  void* found = nullptr;
  if (object->QueryInterface(IID_HostFileSource, &found) != 0 || found == nullptr) return nullptr;
  auto* source = static_cast<FileSource*>(static_cast<Unknown*>(found));
  source->ReleaseQuietly();  // the caller's reference on object keeps it alive
  return source;
}

}  // namespace zel::host
