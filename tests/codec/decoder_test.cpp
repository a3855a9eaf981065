/*
 * Checks that the decoder and encoder give the same result however their input is cut up, since
 * both carry state from one call to the next. The helpers feed one object piece by piece and join
 * what comes out; the tests compare that with the result for the whole input. Other tests cover
 * Reset, the byte order of the output and streams that survive decoding and encoding again.
 */
#include "platform/codec/decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/codec/encoder.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

constexpr CodecKind kKinds[] = {CodecKind::Pcm8, CodecKind::Pcm16, CodecKind::ALaw, CodecKind::MuLaw,
                                CodecKind::ZelSpeech};

// Input split into pieces of these sizes in turn, over and over.
const std::vector<std::vector<size_t>> kSplits = {{1}, {3}, {1, 2, 5}, {7, 513}, {4096}, {0, 1}};

// One decoder serves all the pieces, so anything left over from one has to be kept for the next.
// The sizes repeat in turn: with {1, 2, 5}, 10 bytes are fed as 1, 2, 5, 1 and 1.
std::vector<int16_t> DecodeInPieces(CodecKind kind, std::span<const uint8_t> bytes,
                                    const std::vector<size_t>& pieces) {
  Decoder decoder(kind);
  std::vector<int16_t> samples;
  size_t at = 0;
  // A piece of size 0 is fed too but makes no progress, so a list of zeros alone would never end;
  // {0, 1} moves on every second turn.
  for (size_t turn = 0; at < bytes.size(); ++turn) {
    const size_t n = std::min(pieces[turn % pieces.size()], bytes.size() - at);
    std::vector<int16_t> block(decoder.MaxSamples(n));
    const size_t count = decoder.Decode(bytes.data() + at, n, block.data());
    EXPECT_LE(count, block.size());
    samples.insert(samples.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(count));
    at += n;
  }
  return samples;
}

TEST(Decoder, PiecesDecodeLikeTheWholeStream) {
  // The odd length leaves Pcm16 with half a sample at the end, which must not add a sample in any
  // split.
  const std::vector<uint8_t> bytes = test::RandomBytes(1, 10001);
  for (CodecKind kind : kKinds) {
    const std::vector<int16_t> whole = DecodeInPieces(kind, bytes, {bytes.size()});
    for (const auto& pieces : kSplits)
      EXPECT_EQ(DecodeInPieces(kind, bytes, pieces), whole) << static_cast<int>(kind) << " " << pieces[0];
  }
}

TEST(Decoder, ResetStartsTheStreamAgain) {
  // An odd length again, so Pcm16 is in the middle of a sample when Reset is called; a byte kept
  // across it would shift every sample of the second run.
  const std::vector<uint8_t> bytes = test::RandomBytes(2, 301);
  for (CodecKind kind : kKinds) {
    Decoder decoder(kind);
    // Both vectors start as zeros and have equal size, so they can be compared whole, past count
    // as well.
    std::vector<int16_t> first(decoder.MaxSamples(bytes.size())), second(first.size());
    const size_t count = decoder.Decode(bytes.data(), bytes.size(), first.data());
    decoder.Reset();
    EXPECT_EQ(decoder.Decode(bytes.data(), bytes.size(), second.data()), count);
    EXPECT_EQ(first, second) << static_cast<int>(kind);
  }
}

TEST(Decoder, ByteOutputHoldsTheSamplesInEitherOrder) {
  const std::vector<uint8_t> bytes = test::RandomBytes(3, 2500);  // more than one internal chunk
  for (CodecKind kind : kKinds) {
    const std::vector<int16_t> samples = DecodeInPieces(kind, bytes, {bytes.size()});
    for (ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
      Decoder decoder(kind);
      std::vector<uint8_t> out(2 * decoder.MaxSamples(bytes.size()));
      ASSERT_EQ(decoder.DecodeBytes(bytes.data(), bytes.size(), out.data(), order), 2 * samples.size());
      for (size_t i = 0; i < samples.size(); ++i) {
        // Sample 0x1234 is stored as 12 34 in big-endian order and as 34 12 in little-endian, so
        // the high byte comes first only in the former.
        const uint8_t high = out[2 * i + (order == ByteOrder::BigEndian ? 0 : 1)];
        const uint8_t low = out[2 * i + (order == ByteOrder::BigEndian ? 1 : 0)];
        ASSERT_EQ(static_cast<int16_t>(high << 8 | low), samples[i]) << i;
      }
    }
  }
}

// The buffer is sized for the whole sound at the start, and each call writes where the last one
// stopped. Finish must come after the last piece, as it writes what the encoder still holds, and
// its bytes count towards the size.
std::vector<uint8_t> EncodeInPieces(CodecKind kind, std::span<const int16_t> samples, size_t piece) {
  Encoder encoder(kind);
  std::vector<uint8_t> bytes(encoder.MaxBytes(samples.size()));
  size_t size = 0;
  for (size_t at = 0; at < samples.size(); at += piece)
    size += encoder.Encode(samples.data() + at, std::min(piece, samples.size() - at), bytes.data() + size);
  size += encoder.Finish(bytes.data() + size);
  bytes.resize(size);
  return bytes;
}

TEST(Encoder, PiecesEncodeLikeTheWholeSound) {
  const std::vector<int16_t> samples = test::Chirp(3001, 1, 30000);
  for (CodecKind kind : kKinds) {
    const std::vector<uint8_t> whole = EncodeAll(kind, samples);
    // None of 3 and 1000 divides 3001, so both end on a piece of one sample.
    for (size_t piece : {1, 3, 1000}) EXPECT_EQ(EncodeInPieces(kind, samples, piece), whole);
  }
}

// Codecs without a predictor give back exactly what their decoder made.
TEST(Encoder, ReencodesDecodedStreamsExactly) {
  const std::vector<uint8_t> bytes = test::RandomBytes(4, 1000);
  // MuLaw is left out because its code 0x7F decodes to 0 and comes back as 0xFF. The even length
  // of 1000 bytes gives Pcm16 whole samples only.
  for (CodecKind kind : {CodecKind::Pcm8, CodecKind::Pcm16, CodecKind::ALaw}) {
    const std::vector<int16_t> samples = DecodeInPieces(kind, bytes, {bytes.size()});
    EXPECT_EQ(EncodeAll(kind, samples), bytes) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace zel::codec
