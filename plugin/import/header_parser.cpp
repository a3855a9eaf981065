#include "header_parser.h"

#include <cstring>

#include "codec_library_binding.h"
#include "plugin/module/host_answer.h"
#include <zel/codec_library_imports.h>
#include <zel/identifiers.h>
#include <zel/little_endian.h>
#include "riff_chunks.h"

namespace zel {
namespace {

constexpr uint32_t kMaxCodecFormatBytes = sizeof(SoundDescription::CodecFormatBytes);

// Reads exactly count bytes; a short read is the end of the data.
Result ReadExactly(HostStream* stream, void* buffer, uint32_t count) {
  uint32_t got = 0;
  const Result r = FromHost(stream->Read(buffer, count, &got));
  if (r != Ok) return r;
  return got == count ? Ok : ErrEndOfData;
}

// Moves past skip bytes from position; a position beyond 32 bits ends the walk,
// so that no chunk is visited twice.
Result SkipFrom(HostStream* stream, uint32_t position, uint32_t skip) {
  if (skip > UINT32_MAX - position) return ErrEndOfData;
  return FromHost(stream->Seek(position + skip));
}

Result TellInto(HostStream* stream, uint32_t* position) {
  return FromHost(stream->Tell(position));
}

// Chunk sizes are taken as stored, or, walking with pad bytes, each odd size
// followed by the pad byte that RIFF writers add.
struct Walk {
  bool padded = false;
  bool passedOddSize = false;
  // A failing Tell is no sign of a strict host's end: the walk is not tried
  // again after one.
  bool tellFailed = false;

  uint32_t Span(uint32_t size) {
    if (size % 2 != 0) passedOddSize = true;
    return padded && size % 2 != 0 && size != UINT32_MAX ? size + 1 : size;
  }
};

Result ReadFormatChunk(HostStream* stream, uint32_t position, uint32_t size, Walk* walk,
                       WaveFormatHeader* format, SoundDescription* description) {
  *format = WaveFormatHeader{};
  const uint32_t n = size < kWaveFormatHeaderSize ? size : kWaveFormatHeaderSize;
  Result r = ReadExactly(stream, format, n);
  if (r != Ok) return r;
  const uint32_t span = walk->Span(size);
  if (span <= kWaveFormatHeaderSize) return span == n ? Ok : SkipFrom(stream, position, span);

  // The codec's own bytes are kept only when the header announces exactly them.
  const uint32_t extra = size - kWaveFormatHeaderSize;
  if (format->ExtraSize == extra && extra <= kMaxCodecFormatBytes) {
    if ((r = ReadExactly(stream, description->CodecFormatBytes, extra)) != Ok) return r;
    return span == size ? Ok : SkipFrom(stream, position, span);
  }
  uint32_t at = 0;
  if ((r = TellInto(stream, &at)) != Ok) {
    walk->tellFailed = true;
    return r;
  }
  return SkipFrom(stream, at, span - kWaveFormatHeaderSize);
}

// A writer that cannot seek back leaves the data chunk's size as it began it,
// all ones: the sound is what the file holds from the chunk on.
Result TakeStreamedData(HostStream* stream, uint32_t position, SoundDescription* description) {
  uint32_t fileSize = 0;
  const Result r = FromHost(stream->GetSize(&fileSize));
  if (r != Ok) return r;
  description->DataSize = fileSize > position ? fileSize - position : 0;
  return FromHost(stream->Seek(position + description->DataSize));
}

// Stops as soon as the form, "fmt " and "data" have all been seen.
Result WalkChunks(HostStream* stream, Walk* walk, WaveFormatHeader* format,
                  SoundDescription* description) {
  bool waveSeen = false, formatSeen = false, dataSeen = false;
  while (!(waveSeen && formatSeen && dataSeen)) {
    Le32 header[2];
    Result r = ReadExactly(stream, header, sizeof header);
    if (r != Ok) return r;
    uint32_t position = 0;
    if ((r = TellInto(stream, &position)) != Ok) {
      walk->tellFailed = true;
      return r;
    }
    const uint32_t id = header[0], size = header[1];

    switch (id) {
      case kChunkRiff: {
        // The chunks inside the RIFF chunk are walked as they come.
        Le32 form;
        if ((r = ReadExactly(stream, &form, sizeof form)) != Ok) return r;
        if (form == kFormWave) waveSeen = true;
        break;
      }
      case kChunkFmt:
        r = ReadFormatChunk(stream, position, size, walk, format, description);
        formatSeen = true;
        break;
      case kChunkData:
        description->DataPosition = position;
        dataSeen = true;
        if (formatSeen && size > UINT32_MAX - position) {
          r = TakeStreamedData(stream, position, description);
        } else {
          description->DataSize = size;
          r = SkipFrom(stream, position, walk->Span(size));
        }
        break;
      default:
        r = SkipFrom(stream, position, walk->Span(size));
        break;
    }
    if (r != Ok) return r;
  }
  return Ok;
}

// The walk as written first, so every file it reads reads as before; a file
// it runs off the end of after an odd size, or whose Read or Seek then fails
// as a strict host's may past the end, is walked again with pad bytes. When
// that fails too, the first walk's answer stands.
Result WalkFile(HostStream* stream, WaveFormatHeader* format, SoundDescription* description) {
  Walk walk;
  const Result first = WalkChunks(stream, &walk, format, description);
  if (first == Ok || !walk.passedOddSize || walk.tellFailed) return first;
  std::memset(description, 0, sizeof *description);
  *format = WaveFormatHeader{};
  walk.padded = true;
  Result r = FromHost(stream->Seek(0));
  if (r == Ok) r = WalkChunks(stream, &walk, format, description);
  return r == Ok ? Ok : first;
}

// The library identifies the file and must list its codec as usable.
Result FindCodec(InstanceRecord* instance, const uint8_t* head) {
  if (!LibraryBound()) {
    const Result r = BindLibrary(instance->Header.Callback);
    if (r != Ok) return r;
  }

  IdentifyRequest request{};
  request.Size = kIdentifyRequestSize;
  request.LibraryHandle = LibraryHandle();
  request.Version = kIdentifyRequestVersion;
  request.Head.Set(head);
  IdentifyResult identified{};
  if (LibraryStatus(IdentifyFile(&request, &identified)) != 0) return ErrBadFormat;

  const uint16_t count = LibraryInitRecordOf().CodecCount;
  CodecInfo info{};
  bool found = false;
  for (uint16_t index = 0; index < count && !found; ++index) {
    info = CodecInfo{};
    if (LibraryStatus(GetCodecInfo(LibraryHandle(), index, &info)) != 0) return ErrCodecLibrary;
    found = info.CodecId == identified.CodecId;
  }
  if (!found || info.Usable == 0 || info.BlockDivisor == 0) return ErrBadFormat;

  const uint32_t blockSize =
      uint32_t{info.BlockFactorC} * info.BlockFactorA * info.BlockFactorB / info.BlockDivisor + 1;
  if (blockSize == 0) return ErrBadFormat;
  instance->CodecId = identified.CodecId;
  instance->CodecBlockSize = blockSize;
  return Ok;
}

void FillDescription(const WaveFormatHeader& format, SoundDescription* d) {
  d->StartPosition = d->DataPosition;
  d->EndPosition = d->DataPosition + d->DataSize;
  d->SampleRate = format.SamplesPerSec;
  d->AvgBytesPerSec = format.AvgBytesPerSec;
  d->Channels = format.Channels;
  d->BitsPerSample = format.BitsPerSample;
  d->DecoderClassId = ZelDecoder;
  d->DataFormatId = NullId;
  const uint32_t frameBits = uint32_t{format.Channels} * format.BitsPerSample;
  d->BytesPerSample = format.BitsPerSample / 8;
  d->BytesPerFrame = static_cast<int32_t>(frameBits / 8);
  d->EndFrame = d->FrameCount = FrameCountOf(d->DataSize, format.Channels, format.BitsPerSample);
}

}  // namespace

int32_t FrameCountOf(uint32_t dataSize, uint32_t channels, uint32_t bitsPerSample) {
  const uint64_t frameBits = uint64_t{channels} * bitsPerSample;
  if (frameBits == 0) return 0;
  const uint64_t frames = 8 * uint64_t{dataSize} / frameBits;
  return frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
}

Result ParseHeader(InstanceRecord* instance, HostStream* stream, SoundDescription* description) {
  if (stream == nullptr || description == nullptr) return Ok;
  std::memset(description, 0, sizeof *description);

  WaveFormatHeader format{};
  Result r = WalkFile(stream, &format, description);
  if (r != Ok) return r;

  // A short file leaves the rest of the head zero.
  uint8_t head[kHeadBufferSize] = {};
  if ((r = FromHost(stream->Seek(0))) != Ok) return r;
  uint32_t unused = 0;
  if ((r = FromHost(stream->Read(head, sizeof head, &unused))) != Ok) return r;

  if ((r = FindCodec(instance, head)) != Ok) return r;

  // Plain samples pass at any rate; coded sound only up to 44100 per second.
  if (format.FormatTag != 1 && format.SamplesPerSec > 44100) return ErrBadFormat;

  FillDescription(format, description);
  return Ok;
}

}  // namespace zel
