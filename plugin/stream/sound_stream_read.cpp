#include "byte_swap_stream.h"
#include "plugin/module/host_answer.h"
#include "plugin/module/host_calls.h"
#include "sample_conversion.h"
#include "sound_stream.h"

namespace zel {
namespace {

// A decoded read stops once no more than a tenth of the request is missing,
// rather than running on with ever smaller blocks.
constexpr uint32_t kEnoughDivisor = 10;

// ErrOutOfMemory is the decoder saying its output is full. Every step is
// sized to fit the decode buffer, so a full output that stopped short of the
// buffer's end lost nothing: what was written is the step's sound.
bool DecoderGoesOn(Result r) {
  return !Failed(r) || r == ErrFilterNonFatal || r == ErrOutOfMemory;
}

}  // namespace

Result ZEL_CALL SoundStreamObject::Read(void* buffer, uint32_t count, uint32_t* delivered) {
  if (delivered != nullptr) *delivered = 0;
  if (!input_) return ErrNotReady;
  const bool decoded = Decoded();
  if (decoded && !decoder_) return ErrNotReady;

  uint32_t end = 0;
  Result r = FromHost(GetSize(&end));
  if (r != Ok) return r;

  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  r = decoded ? ReadDecoded(bytes, end, count, &total) : ReadPlain(bytes, end, &count, &total);
  if (r != Ok) return r;

  if (delivered != nullptr) *delivered = total;
  if (!WholeFile() && !decoded && Form().bitsPerSample == 8) FlipSampleSign(bytes, total);
  if (total == 0 && count > 0) return ErrEndOfData;
  uint32_t position = 0;
  if ((r = FromHost(Tell(&position))) != Ok) return r;
  return position >= end ? ErrEndOfData : Ok;
}

// The file's bytes from the current position, up to the end of the data;
// *count comes back as the count that was asked of the file.
Result SoundStreamObject::ReadPlain(uint8_t* buffer, uint32_t end, uint32_t* count,
                                    uint32_t* total) {
  uint32_t position = 0;
  Result r = FromHost(Tell(&position));
  if (r != Ok) return r;
  if (position > end) return ErrEndOfData;
  if (*count > end - position) *count = end - position;

  const uint32_t bits = Form().bitsPerSample;
  if (WholeFile() || bits == 8) {
    r = FromHost(input_->Read(buffer, *count, total));
  } else {
    // A buffer that cannot hold one sample while one remains would end the
    // delivery with the rest of the sound unread.
    if (*count == 1 && end - position >= 2) return ErrNotSupported;
    // An odd count leaves its last byte unread: samples are whole.
    r = ByteSwapStream(input_.Get()).ReadSamples(buffer, *count / 2, total);
    // Samples smaller than a byte fill the last byte of an odd chunk whole:
    // it comes as stored after the exchanged pairs.
    if (r == Ok && bits != 16 && *count % 2 != 0 && *total == *count - 1 &&
        position + *count == end)
      r = ReadLastByte(buffer, total);
  }
  if (*total > *count) *total = *count;
  if (r == ErrEndOfData) return Ok;
  if (r != Ok) *total = 0;
  return r;
}

Result SoundStreamObject::ReadLastByte(uint8_t* buffer, uint32_t* total) {
  uint32_t got = 0;
  const Result r = FromHost(input_->Read(buffer + *total, 1, &got));
  if (r != Ok && r != ErrEndOfData) return r;
  if (got != 0) ++*total;
  return r;
}

// Block by block through the decoder: each block asks the file for what the
// rest of the request can hold once decoded, and the next block starts where
// the decoder stopped reading.
Result SoundStreamObject::ReadDecoded(uint8_t* buffer, uint32_t end, uint32_t count,
                                      uint32_t* total) {
  if (!blockProperties_) {
    const Result r = NewDictionary(Owner(), blockProperties_.Put());
    if (r != Ok) return r;
  }
  const StreamForm& form = Form();
  const uint32_t blockDivisor = form.codecBlockSize != 0 ? form.codecBlockSize : 1;
  uint32_t remaining = count;
  uint8_t* cursor = buffer;
  bool done = false;
  while (!done && remaining > 0) {
    // One step decodes no more than the decode buffer holds: a codec gives
    // at most CodecBlockSize - 1 bytes per byte it takes.
    const uint32_t step = remaining < kDecodeBufferSize ? remaining : kDecodeBufferSize;
    uint32_t size = step / blockDivisor;
    uint32_t position = 0;
    Result r = FromHost(Tell(&position));
    if (r != Ok) return r;
    if (position >= end) break;
    if (size == 0 && remaining == count) {
      // Less than a sample left from a sample's start (the lone last byte of
      // an odd 16-bit chunk) is the end of the sound, as a plain read answers
      // there. Otherwise nothing fits a request below one block: answered as
      // the end, it would end the delivery with sound still in the file.
      if (NoSampleLeft(position, end)) break;
      return ErrNotSupported;
    }
    if (size > end - position) {
      size = end - position;
      done = true;
    }
    uint32_t got = 0;
    if ((r = DecodeBlock(size, cursor, remaining, &got)) != Ok) return r;
    remaining -= got;
    *total += got;
    cursor += got;
    if (got == 0) {
      // A decoder may take bytes and hold them back (half a 16-bit sample);
      // only a block that took nothing either ends the read.
      uint32_t after = 0;
      if ((r = FromHost(Tell(&after))) != Ok) return r;
      if (after == position) done = true;
    } else if (remaining <= count / kEnoughDivisor) {
      done = true;
    }
  }
  return Ok;
}

// The decoder takes whole samples from the start of the data on, so a
// position on a sample's start holds nothing back.
bool SoundStreamObject::NoSampleLeft(uint32_t position, uint32_t end) const {
  const uint32_t sampleBytes = Form().bitsPerSample / 8;
  return sampleBytes > 1 && end - position < sampleBytes && position % sampleBytes == 0;
}

Result SoundStreamObject::DecodeBlock(uint32_t size, uint8_t* cursor, uint32_t remaining,
                                      uint32_t* got) {
  Result r;
  if ((r = FromHost(decodeWriter_->Seek(0))) != Ok) return r;
  if ((r = FromHost(decodeReader_->Seek(0))) != Ok) return r;
  if (size == 0) return Ok;

  const uint32_t channels = Form().channels;
  const uint32_t codecId = Form().codecId;
  Dictionary* properties = blockProperties_.Get();
  if ((r = FromHost(properties->Put(kTypeInt32, &size, 4, "SoundStreamFilter_iSize"))) != Ok)
    return r;
  if ((r = FromHost(properties->Put(kTypeInt32, &channels, 4,
                                    "SoundStreamFilter_iNumChannels"))) != Ok)
    return r;
  if ((r = FromHost(properties->Put(kTypeInt32, &codecId, 4, "ZelCodecClassID"))) != Ok) return r;
  if (!decoderBegun_) {
    r = FromHost(decoder_->Begin(input_.Get(), decodeWriter_.Get(), properties));
    if (r != Ok) return r;
    decoderBegun_ = true;
  }
  r = decoder_->Process(input_.Get(), decodeWriter_.Get());
  if (!DecoderGoesOn(r)) return r;

  uint32_t produced = 0;
  const Result full = r;
  if ((r = FromHost(decodeWriter_->Tell(&produced))) != Ok) return r;
  // A decoder that filled the whole buffer may have taken input whose sound
  // found no room: answered as success, that sound would be gone.
  if (full == ErrOutOfMemory && produced >= kDecodeBufferSize) return ErrOutOfMemory;
  // Steps are sized so that a codec's output fits the request; only a decoder
  // that writes more than its input decodes to goes beyond it, and those
  // extra bytes are dropped: they are no sound of this block.
  if (produced > remaining) produced = remaining;
  return TakeDecoded(cursor, produced, got);
}

// Every decoded byte comes back, however short the buffer stream's reads: a
// host may cap each read, or size a reader's view when it is opened.
Result SoundStreamObject::TakeDecoded(uint8_t* cursor, uint32_t produced, uint32_t* got) {
  *got = 0;
  while (*got < produced) {
    uint32_t n = 0;
    // A buffer stream may answer its end with the last bytes it delivers.
    const Result r = FromHost(decodeReader_->Read(cursor + *got, produced - *got, &n));
    if (r != Ok && r != ErrEndOfData) return r;
    if (n > produced - *got) n = produced - *got;
    // The decoder has taken the block's input: its sound cannot be had again.
    if (n == 0) return ErrNotReady;
    *got += n;
  }
  return Ok;
}

}  // namespace zel
