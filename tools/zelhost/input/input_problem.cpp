#include "tools/zelhost/input/input_problem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/riff_head.h"
#include "platform/codec/wav_reader.h"
#include "platform/codec/zel_file.h"
#include "platform/host/host_results.h"
#include "tools/zelhost/text/text_fields.h"
#include "platform/codec/utf8_path.h"
#include <zel/codec_records.h>

namespace zel::tool {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The opening bytes there are agree with "RIFF", a size, "WAVE".
bool StartsLikeRiff(const std::vector<uint8_t>& head) {
  static const char kOpening[] = "RIFF????WAVE";
  for (size_t i = 0; i < head.size() && i < 12; ++i)
    if (kOpening[i] != '?' && head[i] != static_cast<uint8_t>(kOpening[i])) return false;
  return true;
}

// Whether the chunks before the data's contents are all there: the walk
// reaches the data chunk's body inside the file.
bool HeaderComplete(const std::vector<uint8_t>& head, uint64_t fileBytes) {
  uint64_t at = 12;
  bool format = false;
  while (at + 8 <= head.size()) {
    const uint32_t size = Le32(head, static_cast<size_t>(at + 4));
    if (Tag(head, static_cast<size_t>(at), "data")) return format && at + 8 <= fileBytes;
    if (Tag(head, static_cast<size_t>(at), "fmt ")) format = at + 8 + size <= fileBytes;
    at += 8 + uint64_t{size} + (size & 1);
  }
  return at + 8 <= head.size();  // a head too long to walk: not cut short here
}

// The chunks as the module walks them, sizes as stored: where "fmt " lies,
// and the first chunk that runs past the end of the file.
struct Walk {
  std::optional<uint64_t> format;  // the position of its header
  std::string pastTheEnd;          // in words, empty when none does
};

std::string ChunkName(const std::vector<uint8_t>& b, size_t at) {
  std::string name(reinterpret_cast<const char*>(b.data() + at), 4);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return "\"" + name + "\"";
}

Walk WalkChunks(const std::vector<uint8_t>& head, uint64_t fileBytes) {
  Walk walk;
  for (uint64_t at = 12; at + 8 <= head.size();) {
    const auto here = static_cast<size_t>(at);
    const uint64_t size = Le32(head, here + 4);
    const uint64_t end = at + 8 + size;
    if (Tag(head, here, "fmt ") && !walk.format) walk.format = at;
    // The data chunk may run past the end: that is a file cut short; so
    // may "fmt ", whose size the module checks itself.
    if (end > fileBytes && !Tag(head, here, "data") && !Tag(head, here, "fmt ") &&
        walk.pastTheEnd.empty())
      walk.pastTheEnd = "its " + ChunkName(head, here) + " chunk at byte " + std::to_string(at) +
                        " claims " + std::to_string(size) + " bytes, past the end of the file (" +
                        std::to_string(fileBytes) + " bytes)";
    at = end;
  }
  return walk;
}

bool FormatInOtherCase(const std::vector<uint8_t>& b, size_t at) {
  static const char kName[] = "fmt ";
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(b[at + i]) != kName[i]) return false;
  return true;
}

// Where the walk reaches the data chunk with no "fmt " chunk before it or
// after it in the head: in words, naming a chunk whose name is "fmt " in
// another case; empty otherwise.
std::string MissingFormat(const std::vector<uint8_t>& head) {
  bool data = false;
  std::string other;
  for (uint64_t at = 12; at + 8 <= head.size();) {
    const auto here = static_cast<size_t>(at);
    const uint32_t size = Le32(head, here + 4);
    if (Tag(head, here, "fmt ")) return "";
    if (Tag(head, here, "data")) data = true;
    else if (other.empty() && FormatInOtherCase(head, here)) other = ChunkName(head, here);
    at += 8 + uint64_t{size} + (size & 1);
  }
  if (!data) return "";
  return "no \"fmt \" chunk was found" +
         (other.empty() ? "" : ": chunk names are case-sensitive, and its " + other + " chunk is not one");
}

// A plain WAV that the codec library has no codec for, as encode reads it:
// its coding in words; empty for any other tag.
std::string WavCoding(const codec::HeadFormat& format) {
  const std::string bits = std::to_string(format.bitsPerSample);
  switch (format.formatTag) {
    case codec::kFormatTagPcm: return bits + "-bit PCM";
    case 3: return bits + "-bit float";
    case codec::kFormatTagALaw: return "A-law";
    case codec::kFormatTagMuLaw: return "mu-law";
    case 0xFFFE: return "extensible format";
    default: return "";
  }
}

// Why the codec library or the module refused a RIFF/WAVE file whose header
// is all there, from what the file shows; empty when it shows nothing.
std::string BadFormatCause(const std::vector<uint8_t>& head, uint64_t fileBytes) {
  const Walk walk = WalkChunks(head, fileBytes);
  if (!walk.pastTheEnd.empty()) return walk.pastTheEnd;
  const auto format = codec::ReadHeadFormat(head);
  if (!format) return "";
  if (walk.format && *walk.format + 8 + 16 > kHeadBufferSize)
    return "its \"fmt \" chunk starts at byte " + std::to_string(*walk.format) +
           ", past the first " + std::to_string(kHeadBufferSize) +
           " bytes, where the codec library looks for it";
  if (codec::FindByFormat(format->formatTag, format->channels, format->bitsPerSample) == nullptr) {
    if (const std::string coding = WavCoding(*format); !coding.empty())
      return "it is a WAV file (" + coding + ", " +
             (format->channels == 1   ? std::string("mono")
              : format->channels == 2 ? std::string("stereo")
                                      : std::to_string(format->channels) + " channels") +
             "), not a ZEL file the module reads: zelhost encode makes ZEL files of WAV files";
    if (!std::any_of(codec::Catalogue().begin(), codec::Catalogue().end(),
                     [&](const codec::CatalogueEntry& e) { return e.formatTag == format->formatTag; }))
      return "its format tag " + HexText(format->formatTag, 4) + " is not a codec of the codec library";
    return "its format tag " + codec::FormatTagText(format->formatTag) + " with " +
           std::to_string(format->bitsPerSample) + " bits and " + std::to_string(format->channels) +
           (format->channels == 1 ? " channel" : " channels") + " is not a codec of the codec library";
  }
  if (format->formatTag != codec::kFormatTagPcm && format->sampleRate > codec::kLargestCodedRate)
    return "its format tag " + codec::FormatTagText(format->formatTag) + " at " +
           std::to_string(format->sampleRate) + " Hz: the module reads coded sound only up to " +
           std::to_string(codec::kLargestCodedRate) + " Hz, and PCM at any rate";
  return "";
}

std::string ByAnswer(Result answer) {
  switch (answer) {
    case host::ErrFileNotFound: return "no such file";
    case host::ErrAccessDenied: return "cannot read: permission denied";
    case ErrCodecLibrary: return "the codec library cannot be used";
    case ErrBadFormat: return "not a sound file the codec library knows";
    case ErrEndOfData: return "its header is incomplete";
    case ErrOutOfMemory: return "out of memory";
    default: return "the module refused it";
  }
}

}  // namespace

std::string InputProblem(const std::string& path, Result answer) {
  std::error_code error;
  const auto status = std::filesystem::status(codec::PathOf(path), error);
  if (std::filesystem::is_directory(status)) return "is a folder";
  if (!std::filesystem::exists(status)) return "no such file";
  std::FILE* file = codec::OpenFile(path, "rb");
  if (file == nullptr) return std::string("cannot read: ") + std::strerror(errno);
  std::vector<uint8_t> head(1 << 16);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  const uint64_t bytes = std::filesystem::file_size(codec::PathOf(path), error);
  if (error) return ByAnswer(answer);
  if (bytes == 0) return "is empty";
  if (!StartsLikeRiff(head)) return codec::NotWaveText(head.data(), head.size());
  if (std::string missing = MissingFormat(head); !missing.empty()) return missing;
  if (head.size() < 12 || !HeaderComplete(head, bytes)) {
    const std::string chunk = WalkChunks(head, bytes).pastTheEnd;
    return "the header ends after " + std::to_string(bytes) + " bytes" +
           (chunk.empty() ? "" : ", inside a chunk: " + chunk);
  }
  if (answer == ErrBadFormat)
    if (std::string cause = BadFormatCause(head, bytes); !cause.empty()) return cause;
  return ByAnswer(answer);
}

std::string NotAFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(codec::PathOf(path), error);
  if (std::filesystem::is_directory(status)) return "is a folder";
  if (std::filesystem::is_fifo(status)) return "is a named pipe, not a file";
  if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status))
    return "is a device, not a file";
  if (std::filesystem::is_socket(status)) return "is a socket, not a file";
  return "";
}

}  // namespace zel::tool
