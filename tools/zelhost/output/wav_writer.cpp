#include "tools/zelhost/output/wav_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#include <sys/platform/x86.h>
#endif


#if defined(_WIN32)
#define ZEL_FSEEK _fseeki64
#else
#define ZEL_FSEEK fseeko
#endif

namespace zel::tool {

namespace {

// Converted data goes out in blocks of a megabyte, straight from a buffer
// whose address agrees with the file offset of its first byte modulo the page
// (the data starts after the 44-byte header): the system copies fastest so.
constexpr size_t kStage = 1 << 20;
constexpr size_t kPage = 4096;

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Big-endian host samples to the WAV file's little-endian ones, in fixed
// blocks that the compiler turns into vector code, for AVX2 where the
// processor has it; memcpy keeps the buffer free of alignment needs.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void SwapPairsIn(uint8_t* bytes, size_t pairs) {
  auto swap = [](uint8_t* at) {
    uint16_t v;
    std::memcpy(&v, at, 2);
    v = static_cast<uint16_t>(v << 8 | v >> 8);
    std::memcpy(at, &v, 2);
  };
  constexpr size_t kBlock = 16;
  size_t i = 0;
  for (; i + kBlock <= pairs; i += kBlock)
    for (size_t j = 0; j < kBlock; ++j) swap(bytes + 2 * (i + j));
  for (; i < pairs; ++i) swap(bytes + 2 * i);
}

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target("avx2"))) void SwapPairsAvx2(uint8_t* bytes, size_t pairs) {
  SwapPairsIn(bytes, pairs);
}

void SwapPairs(uint8_t* bytes, size_t pairs) {
  // What the C library learnt of the processor when it started, read from
  // its memory: asking the processor again costs, in a virtual machine, a
  // trip to the hypervisor per question, at every start of the program.
  static const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
  if (avx2)
    SwapPairsAvx2(bytes, pairs);
  else
    SwapPairsIn(bytes, pairs);
}
#else
void SwapPairs(uint8_t* bytes, size_t pairs) { SwapPairsIn(bytes, pairs); }
#endif

// Signed 8-bit host samples to the WAV file's unsigned ones.
void CopySignFlipped(uint8_t* to, const uint8_t* from, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i] ^ 0x80;
}

}  // namespace

WavWriter::WavWriter(host::FileSink& out, bool seekable, std::function<WavLayout()> layout)
    : out_(out), seekable_(seekable), describe_(std::move(layout)) {}

Result WavWriter::LayOut() {
  if (laidOut_) return 0;
  layout_ = describe_();
  laidOut_ = true;
  if (layout_.form == SampleForm::WholeFile) return 0;
  const uint64_t byteRate = uint64_t{layout_.sampleRate} * layout_.channels * HeaderBits() / 8;
  if (layout_.sampleRate == 0)
    refusal_ = "its sample rate is 0, which a WAV file cannot carry";
  else if (layout_.channels == 0)
    refusal_ = "it has no channel, which a WAV file cannot carry";
  else if (HeaderBits() == 0)
    refusal_ = "its samples have 0 bits, which a WAV file cannot carry";
  else if (byteRate > 0xFFFFFFFFu)
    refusal_ = "its byte rate is more than a WAV file can carry";
  if (!refusal_.empty()) return ErrBadFormat;
  // Better said before gigabytes are written than after.
  if (layout_.expectedBytes > kMaxWavData) {
    tooLarge_ = true;
    return host::ErrWriteFault;
  }
  return WriteHeader(layout_.expectedBytes);
}

uint16_t WavWriter::HeaderBits() const {
  if (layout_.bitsPerSample != 0) return layout_.bitsPerSample;
  return layout_.form == SampleForm::Signed8 ? 8 : 16;
}

Result WavWriter::WriteHeader(uint64_t dataBytes) {
  const uint16_t bits = HeaderBits();
  const uint32_t frameBits = uint32_t{layout_.channels} * bits;
  const uint32_t align = frameBits >= 8 ? frameBits / 8 : 1;
  const uint32_t data = static_cast<uint32_t>(dataBytes);
  const uint32_t pad = data & 1;  // RIFF chunks keep to even sizes
  const bool pcm = layout_.formatTag == 1;
  std::vector<uint8_t> header;
  PutTag(header, "RIFF");
  PutLe32(header, static_cast<uint32_t>(HeaderBytes() - 8) + data + pad);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  PutLe32(header, pcm ? 16 : 18);
  PutLe16(header, layout_.formatTag);
  PutLe16(header, layout_.channels);
  PutLe32(header, layout_.sampleRate);
  PutLe32(header, static_cast<uint32_t>(uint64_t{layout_.sampleRate} * frameBits / 8));
  PutLe16(header, align);
  PutLe16(header, bits);
  if (!pcm) {
    PutLe16(header, 0);  // no extra format bytes
    PutTag(header, "fact");
    PutLe32(header, 4);
    PutLe32(header, static_cast<uint32_t>(uint64_t{data} * 8 / frameBits));
  }
  PutTag(header, "data");
  PutLe32(header, data);
  return out_.Put(header.data(), header.size());
}

Result WavWriter::Emit(const uint8_t* bytes, size_t count) {
  if (layout_.form == SampleForm::WholeFile) {
    emitted_ += count;
    return out_.Put(bytes, count);
  }
  if (!seekable_) {
    // A pipe's header is out already: what it promised is all that may go.
    const uint64_t room = layout_.expectedBytes - std::min(emitted_, layout_.expectedBytes);
    count = static_cast<size_t>(std::min<uint64_t>(count, room));
  } else if (emitted_ + count > kMaxWavData) {
    tooLarge_ = true;
    return host::ErrWriteFault;
  }
  emitted_ += count;
  return count != 0 ? out_.Put(bytes, count) : 0;
}

Result WavWriter::Convert(const uint8_t* bytes, size_t count) {
  if (layout_.form == SampleForm::WholeFile) return Emit(bytes, count);
  if (stage_ == nullptr) {
    stageStorage_ = host::PooledBuffer(kStage + kPage);
    if (stageStorage_.empty()) return ErrOutOfMemory;
    const auto address = reinterpret_cast<uintptr_t>(stageStorage_.data());
    stage_ = stageStorage_.data() + (kPage + HeaderBytes() - address % kPage) % kPage;
  }
  while (count > 0) {
    if (staged_ == kStage) {
      if (Result r = Emit(stage_, kStage)) return r;
      staged_ = 0;
    }
    uint8_t* out = stage_ + staged_;
    if (layout_.form == SampleForm::Signed8) {
      const size_t n = std::min(count, kStage - staged_);
      CopySignFlipped(out, bytes, n);
      staged_ += n;
      bytes += n;
      count -= n;
      continue;
    }
    // 16-bit: staged_ stays even, so a carried sample always has room.
    if (carrying_) {
      out[0] = bytes[0];
      out[1] = carry_;
      carrying_ = false;
      staged_ += 2;
      out += 2;
      ++bytes;
      --count;
    }
    const size_t pairs = std::min(count / 2, (kStage - staged_) / 2);
    std::memcpy(out, bytes, 2 * pairs);
    SwapPairs(out, pairs);
    staged_ += 2 * pairs;
    bytes += 2 * pairs;
    count -= 2 * pairs;
    if (count == 1) {
      carry_ = bytes[0];
      carrying_ = true;
      count = 0;
    }
  }
  return 0;
}

Result WavWriter::Put(const uint8_t* bytes, size_t count) {
  if (Result r = LayOut()) return r;
  if (count == 0) return 0;
  if (Result r = Convert(bytes, count)) return r;
  received_ += count;
  if (observer_) observer_(received_);
  return 0;
}

Result WavWriter::Finish() {
  if (Result r = LayOut()) return r;
  if (layout_.form == SampleForm::WholeFile) return out_.Flush();
  if (staged_ != 0) {
    if (Result r = Emit(stage_, staged_)) return r;
    staged_ = 0;
  }
  if (carrying_) {
    // A sample cut in half has no other byte to pair with.
    carrying_ = false;
    if (Result r = Emit(&carry_, 1)) return r;
  }
  if (!seekable_) {
    const uint8_t silence[4096] = {};
    while (emitted_ < layout_.expectedBytes) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof silence, layout_.expectedBytes - emitted_));
      if (Result r = Emit(silence, n)) return r;
    }
  }
  if (emitted_ & 1) {
    const uint8_t pad = 0;
    if (Result r = out_.Put(&pad, 1)) return r;
  }
  if (Result r = out_.Flush()) return r;
  // The header went out with the size the description promised; only a
  // sound of another size needs it written again.
  if (!seekable_ || emitted_ == layout_.expectedBytes) return 0;
  if (ZEL_FSEEK(out_.File(), 0, SEEK_SET) != 0) return host::ErrWriteFault;
  if (Result r = WriteHeader(emitted_)) return r;
  return out_.Flush();
}

}  // namespace zel::tool
