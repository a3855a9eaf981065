#include "platform/codec/wav_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/codec/catalogue.h"

#include <sys/stat.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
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

constexpr uint32_t kLargestFormatChunk = 1 << 16;

uint32_t Load32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string SystemReason(int error) {
  return error != 0 ? std::strerror(error) : "the input refused to be read";
}

// Whether the opening bytes may still become "RIFF....WAVE".
bool StartsLikeRiff(const uint8_t* bytes, size_t count) {
  static const char kRiff[] = "RIFF", kWave[] = "WAVE";
  for (size_t i = 0; i < count; ++i) {
    if (i < 4 && bytes[i] != kRiff[i]) return false;
    if (i >= 8 && bytes[i] != kWave[i - 8]) return false;
  }
  return true;
}

std::string NotRiff(const uint8_t* bytes) {
  const bool id3 = std::memcmp(bytes, "ID3", 3) == 0;
  const bool frameSync = bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
  return std::string("not a RIFF/WAVE file") + (id3 || frameSync ? " (it looks like MP3)" : "");
}

}  // namespace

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
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", tag);
  for (const Named& n : kNames)
    if (n.tag == tag) return std::string(hex) + " (" + n.name + ")";
  return hex;
}

WavReader::WavReader(const std::string& path) {
  if (path == "-") {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    file_ = stdin;
    // Standard input may be a file: then its size is known as a file's.
    struct stat status;
    if (fstat(ZEL_FILENO(stdin), &status) == 0 && S_ISREG(status.st_mode)) {
      const auto at = ZEL_FTELL(stdin);
      sizeKnown_ = at >= 0 && at <= status.st_size;
      fileBytes_ = sizeKnown_ ? static_cast<uint64_t>(status.st_size - at) : 0;
    }
  } else {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) throw WaveError("is a folder");
    if (std::filesystem::is_regular_file(status)) {
      const auto size = std::filesystem::file_size(path, error);
      sizeKnown_ = !error;
      fileBytes_ = error ? 0 : static_cast<uint64_t>(size);
    }
    errno = 0;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
      const int cause = errno;
      if (cause == ENOENT) throw WaveError("no such file");
      throw WaveError("cannot open: " + SystemReason(cause));
    }
    owned_ = true;
  }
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

size_t WavReader::ReadSome(uint8_t* bytes, size_t count) {
  size_t got = 0;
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
    if (position_ + count > fileBytes_) {
      position_ = fileBytes_;
      HeaderEnds();
    }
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
  if (!StartsLikeRiff(head, got)) throw WaveError(got >= 3 ? NotRiff(head) : "not a RIFF/WAVE file");
  if (got < sizeof head) HeaderEnds();
  bool haveFormat = false;
  for (;;) {
    uint8_t chunk[8];
    if (ReadSome(chunk, sizeof chunk) != sizeof chunk) HeaderEnds();
    const uint32_t id = Load32(chunk), size = Load32(chunk + 4);
    if (id == FourCc("data")) {
      if (!haveFormat) throw WaveError("the \"data\" chunk comes before the \"fmt \" chunk");
      declared_ = size;
      held_ = sizeKnown_ ? std::min<uint64_t>(size, fileBytes_ - std::min(fileBytes_, position_)) : size;
      left_ = held_;
      return;
    }
    if (id == FourCc("fmt ") && !haveFormat) {
      if (size > kLargestFormatChunk)
        throw WaveError("its \"fmt \" chunk claims " + std::to_string(size) + " bytes");
      std::vector<uint8_t> body(size + (size & 1));
      if (ReadSome(body.data(), body.size()) != body.size()) HeaderEnds();
      body.resize(size);
      format_ = ParseFormatChunk(body);
      haveFormat = true;
      continue;
    }
    Skip(uint64_t{size} + (size & 1));
  }
}

size_t WavReader::Read(uint8_t* bytes, size_t count) {
  const size_t want = static_cast<size_t>(std::min<uint64_t>(count, left_));
  const size_t got = ReadSome(bytes, want);
  left_ = got < want ? 0 : left_ - got;
  return got;
}

}  // namespace zel::codec
