/*
 * Opens a WAV sound from a path, or from standard input for "-", and stops at the first byte of
 * sound, from where Read hands the data out in order. The constructor learns the input's size
 * where it can, then ReadHeader tells RIFF, RF64 and Wave64 apart and passes on to a chunk walk
 * that ends at the "data" chunk, where StartData settles how much may be read. Bytes are taken
 * through ReadSome, which keeps position_ and first drains the few bytes EmptyMeansUnknown may
 * have looked at ahead. The format must come before the data, and malformed input is reported by
 * throwing WaveError.
 */
#include "platform/codec/wav_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/codec/catalogue.h"
#include "platform/codec/utf8_path.h"

#include <sys/stat.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
// The 64-bit calls are needed because fseek and ftell work in long, which has 32 bits on Windows
// and cannot express positions past 2 GB.
#define ZEL_FSEEK _fseeki64
#define ZEL_FTELL _ftelli64
#define ZEL_FILENO _fileno
#else
#define ZEL_FSEEK fseeko
#define ZEL_FTELL ftello
#define ZEL_FILENO fileno
#endif

namespace zel::codec {
namespace {

// Bounds what a size field can make the reader allocate: bodies held in memory, "fmt " and "ds64",
// are refused above 64 KiB.
constexpr uint32_t kLargestFormatChunk = 1 << 16;

// The data size sox gives a WAV it writes to a pipe, where it cannot go back
// to give the real one: a length it does not know, as 0xFFFFFFFF is.
constexpr uint32_t kUnknownLengthOfSox = 0x7FFFF000;

bool UnknownSize(uint32_t size) { return size == 0xFFFFFFFFu || size == kUnknownLengthOfSox; }

uint32_t Load32(const uint8_t* bytes) {
  // The top byte is shifted as unsigned, since from 0x80 up it would overflow an int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string SystemReason(int error) {
  // A failed read need not set errno. Callers clear it beforehand, so 0 here means that no reason
  // was given, not that an old one is left over.
  return error != 0 ? std::strerror(error) : "the input refused to be read";
}

uint64_t Load64(const uint8_t* bytes) { return Load32(bytes) | uint64_t{Load32(bytes + 4)} << 32; }

// A Wave64 file's identifiers: the chunk names, as GUIDs.
constexpr uint8_t kWave64Riff[16] = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11,
                                     0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
// The last twelve bytes that the "wave", "fmt " and "data" GUIDs share; the opening "riff" GUID
// has a different tail.
constexpr uint8_t kWave64Tail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1,
                                     0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

bool IsWave64Id(const uint8_t* id, const char* name) {
  return std::memcmp(id, name, 4) == 0 && std::memcmp(id + 4, kWave64Tail, sizeof kWave64Tail) == 0;
}

// Whether the opening bytes agree, as far as they go, with the pattern
// ('?' for any byte).
bool Opens(const uint8_t* bytes, size_t count, const char* pattern) {
  // Too few bytes still match if they agree so far: "RI" opens "RIFF". A caller that needs the
  // whole pattern checks the count first.
  for (size_t i = 0; i < count && pattern[i] != '\0'; ++i)
    if (pattern[i] != '?' && bytes[i] != static_cast<uint8_t>(pattern[i])) return false;
  return true;
}

// Only the file's bytes are lowered, so name must be given in lower case.
bool SameIgnoringCase(const uint8_t* id, const char* name) {
  for (int i = 0; i < 4; ++i)
    if (std::tolower(id[i]) != name[i]) return false;
  return true;
}

// Bytes outside printable ASCII become '?', so a damaged name puts no control characters into an
// error message.
std::string ChunkName(const uint8_t* id) {
  std::string name(reinterpret_cast<const char*>(id), 4);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return "\"" + name + "\"";
}

// A file cut off within its first 12 bytes passes here, so that it is reported as a header that
// ends early rather than as another kind of file. Of the 16-byte Wave64 GUID, 12 bytes at most are
// compared; ReadHeader checks the other four.
bool MayBeWave(const uint8_t* bytes, size_t count) {
  return Opens(bytes, count, "RIFF????WAVE") || Opens(bytes, count, "RF64????WAVE") ||
         std::memcmp(bytes, kWave64Riff, std::min<size_t>(count, 12)) == 0;
}

}  // namespace

std::string NotWaveText(const uint8_t* bytes, size_t count) {
  std::string seen;
  // Without an ID3 tag, MPEG audio starts with eleven set bits: 0xFF, then a byte whose top three
  // bits are set, such as 0xFB.
  if (count >= 3 && (std::memcmp(bytes, "ID3", 3) == 0 || (bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)))
    seen = "it looks like MP3";
  else if (count >= 12 && Opens(bytes, count, "RIFX????WAVE"))
    seen = "it is a big-endian RIFX file, which is not read";
  else if (count >= 12 && (Opens(bytes, count, "FORM????AIFF") || Opens(bytes, count, "FORM????AIFC")))
    seen = "it looks like AIFF";
  else if (count >= 4 && Opens(bytes, count, "fLaC"))
    seen = "it looks like FLAC";
  else if (count >= 4 && Opens(bytes, count, "OggS"))
    seen = "it looks like Ogg";
  else if (count >= 4 && Opens(bytes, count, ".snd"))
    seen = "it looks like Sun/NeXT audio";
  else if (count >= 12 && Opens(bytes, count, "RIFF")) {
    std::string form(reinterpret_cast<const char*>(bytes + 8), 4);
    for (char& c : form)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    seen = "it is a RIFF file of form \"" + form + "\"";
  }
  return "not a RIFF/WAVE file" + (seen.empty() ? "" : " (" + seen + ")");
}

std::string FormatTagText(uint16_t tag) {
  struct Named {
    uint16_t tag;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {0x0001, "PCM"},           {0x0002, "Microsoft ADPCM"}, {0x0003, "IEEE float"},
      {0x0006, "A-law"},         {0x0007, "mu-law"},          {0x0011, "IMA ADPCM"},
      {0x0031, "GSM 6.10"},      {0x0050, "MPEG"},            {0x0055, "MPEG Layer 3"},
      {0x00FF, "AAC"},           {0x2000, "AC-3"},            {0xFFFE, "extensible"},
      {kFormatTagZelSpeech, "ZEL speech codec"},
  };
  // Four hex digits after "0x" and the terminator take seven bytes.
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", tag);
  for (const Named& n : kNames)
    if (n.tag == tag) return std::string(hex) + " (" + n.name + ")";
  return hex;
}

WavReader::WavReader(const std::string& path) {
  if (path == "-") {
#if defined(_WIN32)
    // In text mode Windows would turn CR LF pairs into LF and take a 0x1A byte for the end of the
    // input, which ruins binary data.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    file_ = stdin;
    // Standard input may be a file: then its size is known as a file's.
    struct stat status;
    if (fstat(ZEL_FILENO(stdin), &status) == 0 && S_ISREG(status.st_mode)) {
      // Something may have read part of the file already, so the size is counted from the current
      // position, as position_ is: at offset 200 of 1000 bytes, fileBytes_ is 800.
      const auto at = ZEL_FTELL(stdin);
      sizeKnown_ = at >= 0 && at <= status.st_size;
      fileBytes_ = sizeKnown_ ? static_cast<uint64_t>(status.st_size - at) : 0;
    }
  } else {
    std::error_code error;
    const auto status = std::filesystem::status(PathOf(path), error);
    // Tested before opening, because some systems let a folder be opened for reading and fail only
    // at the first read.
    if (std::filesystem::is_directory(status)) throw WaveError("is a folder");
    if (std::filesystem::is_regular_file(status)) {
      const auto size = std::filesystem::file_size(PathOf(path), error);
      sizeKnown_ = !error;
      fileBytes_ = error ? 0 : static_cast<uint64_t>(size);
    }
    errno = 0;
    file_ = OpenFile(path, "rb");
    if (file_ == nullptr) {
      const int cause = errno;
      if (cause == ENOENT) throw WaveError("no such file");
      throw WaveError("cannot open: " + SystemReason(cause));
    }
    owned_ = true;
  }
  // A constructor that throws gets no destructor call, so the file must be closed here. Standard
  // input is left open, as it is not owned.
  try {
    ReadHeader();
  } catch (...) {
    if (owned_) std::fclose(file_);
    throw;
  }
}

WavReader::~WavReader() {
  if (owned_) std::fclose(file_);
}

// Returns fewer bytes than asked for only at the end of the input; a read error throws instead.
size_t WavReader::ReadSome(uint8_t* bytes, size_t count) {
  // Bytes looked at ahead come first.
  size_t got = std::min(count, peeked_);
  std::memcpy(bytes, peek_, got);
  // What is left of the look-ahead moves to the front, so the next call again starts at peek_[0];
  // the ranges can overlap, hence memmove.
  std::memmove(peek_, peek_ + got, peeked_ - got);
  peeked_ -= got;
  while (got < count) {
    errno = 0;
    const size_t n = std::fread(bytes + got, 1, count - got, file_);
    got += n;
    if (n == 0) {
      if (std::ferror(file_)) throw WaveError("cannot read: " + SystemReason(errno));
      break;
    }
  }
  position_ += got;
  return got;
}

void WavReader::HeaderEnds() const {
  throw WaveError("the header ends after " + std::to_string(position_) + " bytes");
}

void WavReader::Skip(uint64_t count) {
  if (sizeKnown_) {
    // Seeking beyond the end of a file can succeed, so the bound is checked first. The position is
    // put at the end to make the message give the file's real length.
    if (position_ + count > fileBytes_) {
      position_ = fileBytes_;
      HeaderEnds();
    }
    // The seek does not see the look-ahead bytes, so Skip belongs to the chunk walk, before
    // EmptyMeansUnknown fills them. If seeking fails, the bytes are read and thrown away below.
    if (ZEL_FSEEK(file_, static_cast<int64_t>(count), SEEK_CUR) == 0) {
      position_ += count;
      return;
    }
  }
  uint8_t scrap[4096];
  while (count > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(count, sizeof scrap));
    if (ReadSome(scrap, want) != want) HeaderEnds();
    count -= want;
  }
}

void WavReader::ReadHeader() {
  uint8_t head[12];
  const size_t got = ReadSome(head, sizeof head);
  if (got == 0) throw WaveError("is empty");
  if (!MayBeWave(head, got)) throw WaveError(NotWaveText(head, got));
  if (got < sizeof head) HeaderEnds();
  if (std::memcmp(head, "RIFF", 4) == 0) {
    riffSize_ = Load32(head + 4);
    streamed_ = riffSize_ == 0xFFFFFFFFu;
    // A size of 0 makes only the RIFF size unknown, and a "data" size is still believed; all ones
    // marks the whole file as streamed, so its data runs to the end.
    riffUnknown_ = riffSize_ == 0 || streamed_;
    return WalkRiff(false);
  }
  if (std::memcmp(head, "RF64", 4) == 0) return WalkRiff(true);
  // Wave64: the rest of the GUID, the file's size, the "wave" GUID.
  uint8_t rest[28];
  // The 12 bytes already read are part of a 40-byte opening: the GUID's last 4 bytes come first
  // here, the size at offset 4 and the "wave" GUID at 12.
  if (ReadSome(rest, sizeof rest) != sizeof rest) HeaderEnds();
  if (std::memcmp(rest, kWave64Riff + 12, 4) != 0 || !IsWave64Id(rest + 12, "wave"))
    throw WaveError("not a RIFF/WAVE file (a Wave64 file of another form)");
  const uint64_t size = Load64(rest + 4);
  streamed_ = size == 0 || size == ~uint64_t{0};
  WalkWave64();
}

void WavReader::ReadFormat(uint64_t size, uint64_t pad) {
  if (size > kLargestFormatChunk)
    throw WaveError("its \"fmt \" chunk claims " + std::to_string(size) + " bytes");
  // The padding is read along with the body and then cut off, so the parser sees the stated size:
  // for 17 bytes, 18 are read and 17 parsed.
  std::vector<uint8_t> body(static_cast<size_t>(size + pad));
  if (ReadSome(body.data(), body.size()) != body.size()) HeaderEnds();
  body.resize(static_cast<size_t>(size));
  format_ = ParseFormatChunk(body);
  haveFormat_ = true;
}

void WavReader::WalkRiff(bool rf64) {
  std::optional<uint64_t> ds64Data;
  for (;;) {
    uint8_t chunk[8];
    if (ReadSome(chunk, sizeof chunk) != sizeof chunk) HeaderEnds();
    const uint32_t id = Load32(chunk), size = Load32(chunk + 4);
    // Computed in 64 bits, as an odd size of 0xFFFFFFFF plus its pad byte would wrap to 0 in 32.
    const uint64_t padded = uint64_t{size} + (size & 1);
    if (id == FourCc("data")) {
      if (!haveFormat_ && !formatInOtherCase_.empty())
        throw WaveError("no \"fmt \" chunk was found: chunk names are case-sensitive, and its " +
                        formatInOtherCase_ + " chunk is not one");
      if (!haveFormat_) throw WaveError("the \"data\" chunk comes before the \"fmt \" chunk");
      // All ones in the 32-bit field refers to the "ds64" chunk, which must have come earlier; any
      // other size in an RF64 file is used as it stands.
      if (rf64 && size == 0xFFFFFFFFu) {
        if (!ds64Data) throw WaveError("an RF64 file without the \"ds64\" chunk that gives its sizes");
        return StartData(*ds64Data, streamed_ || *ds64Data == ~uint64_t{0} ||
                                        (*ds64Data == 0 && EmptyMeansUnknown()));
      }
      return StartData(size, streamed_ || UnknownSize(size) || (size == 0 && EmptyMeansUnknown()));
    }
    // The first "fmt " chunk counts, and a later one is skipped.
    if (id == FourCc("fmt ") && !haveFormat_) {
      ReadFormat(size, size & 1);
      continue;
    }
    // Remembered only for the error message above, where a chunk named "FMT " would explain why no
    // format was found.
    if (formatInOtherCase_.empty() && SameIgnoringCase(chunk, "fmt ")) formatInOtherCase_ = ChunkName(chunk);
    if (rf64 && id == FourCc("ds64") && !ds64Data) {
      // The RIFF size, the data size and the frame count, 64 bits each.
      if (size < 24 || size > kLargestFormatChunk)
        throw WaveError("its \"ds64\" chunk has " + std::to_string(size) + " bytes, not the 24 or more of RF64");
      std::vector<uint8_t> body(static_cast<size_t>(padded));
      if (ReadSome(body.data(), body.size()) != body.size()) HeaderEnds();
      riffSize_ = Load64(body.data());
      streamed_ = riffSize_ == ~uint64_t{0};
      riffUnknown_ = riffSize_ == 0 || streamed_;
      // The data size is the second of the three fields, at byte 8; the frame count after it is
      // not used.
      ds64Data = Load64(body.data() + 8);
      continue;
    }
    Skip(padded);
  }
}

void WavReader::WalkWave64() {
  for (;;) {
    // A GUID, then the chunk's size with its own 24 bytes; chunks start on
    // 8-byte bounds.
    uint8_t chunk[24];
    if (ReadSome(chunk, sizeof chunk) != sizeof chunk) HeaderEnds();
    const uint64_t size = Load64(chunk + 16);
    // A size includes its own 24-byte header, so a smaller one cannot be a real length, and
    // subtracting 24 from it would wrap to a huge body.
    const bool unsized = size < sizeof chunk || size == ~uint64_t{0};
    const uint64_t body = unsized ? 0 : size - sizeof chunk;
    // The header is itself a multiple of 8, so the body alone decides the padding: 18 bytes need
    // 6, 16 need none.
    const uint64_t pad = (8 - body % 8) % 8;
    if (IsWave64Id(chunk, "data")) {
      if (!haveFormat_) throw WaveError("the \"data\" chunk comes before the \"fmt \" chunk");
      return StartData(body, streamed_ || unsized);
    }
    // Data of unknown size can run to the end of the input, but any other chunk needs its size for
    // the next one to be found.
    if (unsized) throw WaveError("a Wave64 chunk gives the size " + std::to_string(size));
    if (IsWave64Id(chunk, "fmt ") && !haveFormat_) {
      ReadFormat(body, pad);
      continue;
    }
    Skip(body + pad);
  }
}

// A data size of 0 is a writer's "not known yet", and the data runs to the
// end, unless the RIFF size counts a chunk after it: then the data is empty
// and the chunk follows, as it does for a file with no sound and a "LIST"
// chunk. The RIFF size counts none where it is unknown too (0, all ones, or
// sox's for a pipe, which counts its unknown data length), where it ends at
// the data chunk's header, or where the next bytes are no chunk header that
// fits inside it (they are sound). Those bytes are looked at, not consumed.
bool WavReader::EmptyMeansUnknown() {
  // The RIFF size leaves out the file's first 8 bytes. After a 44-byte header this is 36, so a
  // RIFF size of 36 counts nothing behind the data header.
  const uint64_t counted = position_ - 8;  // what the RIFF size counts up to here
  if (riffUnknown_ || riffSize_ <= counted || riffSize_ - counted == kUnknownLengthOfSox) return true;
  uint8_t next[8];
  const size_t got = ReadSome(next, sizeof next);
  // ReadSome counted these bytes as consumed; taking them back keeps position_ at the start of the
  // data, which StartData relies on.
  position_ -= got;
  std::memcpy(peek_, next, got);
  peeked_ = got;
  if (got < sizeof next) return true;
  const bool named = std::all_of(next, next + 4, [](uint8_t c) { return c >= 0x20 && c <= 0x7E; });
  // With a RIFF size of 70 and 36 counted, 34 bytes remain, so a printable name with a size of up
  // to 26 is taken for a chunk and the data for empty.
  return !named || riffSize_ - counted < 8 + uint64_t{Load32(next + 4)};
}

void WavReader::StartData(uint64_t declared, bool streamed) {
  streamed_ = streamed;
  // The smaller value is subtracted so that a position past the known size gives 0 rather than
  // wrapping.
  const uint64_t rest = sizeKnown_ ? fileBytes_ - std::min(fileBytes_, position_) : 0;
  if (streamed) {
    declared_ = 0;
    held_ = rest;
    // Without a known size the limit is all ones, in effect none, and the input's end stops the
    // reading.
    left_ = sizeKnown_ ? rest : ~uint64_t{0};
    return;
  }
  declared_ = declared;
  // A cut-off file holds less than it declares: 1000 declared with 600 present leaves 600 to read.
  // On a pipe this cannot be known, so the declared size stands.
  held_ = sizeKnown_ ? std::min(declared, rest) : declared;
  left_ = held_;
}

size_t WavReader::Read(uint8_t* bytes, size_t count) {
  const size_t want = static_cast<size_t>(std::min<uint64_t>(count, left_));
  const size_t got = ReadSome(bytes, want);
  // A short read means the input has ended, so nothing is left whatever was declared. Later calls
  // then return 0 without going back to the file, even where the limit was all ones.
  left_ = got < want ? 0 : left_ - got;
  read_ += got;
  return got;
}

}  // namespace zel::codec
