/*
 * Drives the decoder filter through its interface with a fake property dictionary, source and
 * output, and compares what it writes with the same bytes decoded in one call. A test puts block
 * size, channels and codec into the dictionary, calls Begin, then Process once for each block,
 * changing properties in between, since Process reads them afresh each time. Decoder state and the
 * reference on the dictionary live in the filter from one call to the next, so many tests check
 * what a second Begin, an End or a failure does to them. Counters in the fakes show calls that
 * should not have happened.
 */
#include "platform/codec/zel_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include <zel/identifiers.h>
#include "platform/codec/catalogue.h"
#include "platform/codec/decoder.h"
#include "tests/codec/host_fakes.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

using test::FakeDictionary;
using test::FakeOutput;
using test::FakeSource;
using test::kFakeFailure;
using test::PutBlock;

// Tests rewrite this key alone to change the length of the next block while codec and channels
// stay as they were.
constexpr const char* kSizeKey = "SoundStreamFilter_iSize";
constexpr Guid kRootInterface =
    Guid::Make(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct ReleaseFilter {
  void operator()(SoundStreamFilter* filter) const { filter->Release(); }
};
using FilterPtr = std::unique_ptr<SoundStreamFilter, ReleaseFilter>;

// CreateZelDecoder hands over one reference, which the pointer takes over and its deleter gives
// back with Release. The check is an EXPECT because a gtest ASSERT cannot be used in a function
// that returns a value.
FilterPtr NewFilter() {
  void* object = nullptr;
  EXPECT_EQ(CreateZelDecoder(IID_SoundStreamFilter, &object), Ok);
  return FilterPtr(static_cast<SoundStreamFilter*>(object));
}

// The yardstick for the filter's output: a fresh Decoder, all bytes in one call, big-endian
// samples. MaxSamples is only an upper bound, so the buffer starts at two bytes a sample and is
// then cut to the byte count DecodeBytes returns. No channel count is passed, so the same
// expectation serves mono and stereo.
std::vector<uint8_t> DecodedAtOnce(CodecKind kind, std::span<const uint8_t> bytes) {
  Decoder decoder(kind);
  std::vector<uint8_t> out(2 * decoder.MaxSamples(bytes.size()));
  out.resize(decoder.DecodeBytes(bytes.data(), bytes.size(), out.data(), ByteOrder::BigEndian));
  return out;
}

// The span borrows the vector's storage, so the vector must outlive it, and from + count must not
// exceed its size.
std::span<const uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return std::span<const uint8_t>(bytes).subspan(from, count);
}

// Block sizes in turn, over and over; some blocks span several of the
// decoder's input chunks, some split a 16-bit sample.
const std::vector<std::vector<uint32_t>> kBlockPatterns = {
    {1}, {2, 0, 7}, {3, 1000, 5}, {16385, 1}, {40001}};

TEST(ZelDecoder, BlocksDecodeLikeTheWholeStream) {
  // The odd length leaves a 16-bit codec with half a sample at the very end.
  const std::vector<uint8_t> bytes = test::RandomBytes(11, 40001);
  for (const CatalogueEntry& entry : Catalogue()) {
    const std::vector<uint8_t> whole = DecodedAtOnce(entry.kind, bytes);
    for (const auto& sizes : kBlockPatterns) {
      SCOPED_TRACE(::testing::Message() << entry.name << "/" << entry.channels << " blocks of "
                                        << sizes[0]);
      FakeDictionary properties;
      FakeSource source(bytes);
      FakeOutput output;
      FilterPtr filter = NewFilter();
      PutBlock(properties, sizes[0], entry.channels, entry.codecId);
      ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
      // Begin only prepares; the first byte of the source is left for the first Process.
      EXPECT_EQ(source.Reads(), 0u);
      for (size_t turn = 0, consumed = 0; consumed < bytes.size(); ++turn) {
        // The last block is clipped to what is left. With {3, 1000, 5}, 39 full rounds take 39312
        // of the 40001 bytes, the next 3 leave 686, and the 1000 becomes 686. A size of 0 consumes
        // nothing but still moves on to the next turn, and as no pattern is all zeros the loop
        // ends.
        const uint32_t size =
            static_cast<uint32_t>(std::min<size_t>(sizes[turn % sizes.size()], bytes.size() - consumed));
        properties.Set(kSizeKey, size);
        ASSERT_EQ(filter->Process(&source, &output), Ok);
        consumed += size;
        // The source must stand exactly at the block's end even when that splits a sample; the odd
        // byte is carried in the filter, not left unread.
        ASSERT_EQ(source.Position(), consumed);
      }
      EXPECT_EQ(filter->End(&source, &output), Ok);
      EXPECT_EQ(output.Bytes(), whole);
    }
  }
}

// Each row changes the size before its Process; the source and the output
// move by exactly that block.
TEST(ZelDecoder, ReadsTheBlockSizeBeforeEveryProcess) {
  const std::vector<uint8_t> bytes = test::RandomBytes(12, 64);
  struct Row {
    uint32_t size;
    size_t consumed;
    size_t produced;
  };
  // Consumed and produced are running totals. Mu-law turns each byte into one 16-bit sample, so
  // produced is twice consumed: after 10, 0 and 5 bytes they stand at 15 and 30.
  const Row rows[] = {{10, 10, 20}, {0, 10, 20}, {5, 15, 30}, {1, 16, 32}, {0, 16, 32}, {40, 56, 112}};
  FakeDictionary properties;
  FakeSource source(bytes);
  FakeOutput output;
  // Declared after the dictionary and thus destroyed before it. No End is called here, so the
  // filter gives up its reference in its last Release, which needs the dictionary to be alive
  // still.
  FilterPtr filter = NewFilter();
  // The 99 is more than the source holds and is replaced before the first Process; a filter that
  // kept the size seen at Begin would fail on the first row.
  PutBlock(properties, 99, 1, kCodecIdMuLaw);
  ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
  for (const Row& row : rows) {
    properties.Set(kSizeKey, row.size);
    const unsigned reads = source.Reads(), writes = output.Writes();
    EXPECT_EQ(filter->Process(&source, &output), Ok) << row.size;
    EXPECT_EQ(source.Position(), row.consumed) << row.size;
    EXPECT_EQ(output.Bytes().size(), row.produced) << row.size;
    // An empty block must not touch the streams at all, not even with a call for zero bytes.
    if (row.size == 0) {
      EXPECT_EQ(source.Reads(), reads);
      EXPECT_EQ(output.Writes(), writes);
    }
  }
  EXPECT_EQ(output.Bytes(), DecodedAtOnce(CodecKind::MuLaw, Slice(bytes, 0, 56)));
}

// Three blocks of one stream: the second runs on from the first's state; a
// Begin or a change of codec before the third starts it afresh. The 16-bit
// rows hold half a sample when the third block begins.
TEST(ZelDecoder, OnlyBeginOrANewCodecStartsTheStateAgain) {
  const std::vector<uint8_t> bytes = test::RandomBytes(13, 400);
  struct Row {
    const char* name;
    CodecKind kind;
    uint32_t codecId;
    uint32_t sizes[3];
    bool beginAgain;
    uint32_t interlude;  // the codec of a one-byte block before the third, or 0
  };
  // In the pcm16 rows 99 + 100 = 199 bytes leave one byte pending. Started afresh, the third
  // block's 99 bytes give 49 samples; joined to the pending byte they would give 50, so leftover
  // state shows in the length as well as in the values.
  const Row rows[] = {
      {"ima, Begin", CodecKind::ZelSpeech, kCodecIdZelSpeech, {100, 100, 100}, true, 0},
      {"ima, other codec", CodecKind::ZelSpeech, kCodecIdZelSpeech, {100, 100, 100}, false, kCodecIdPcm8},
      {"pcm16, Begin", CodecKind::Pcm16, kCodecIdPcm16, {99, 100, 99}, true, 0},
      {"pcm16, other codec", CodecKind::Pcm16, kCodecIdPcm16, {99, 100, 99}, false, kCodecIdALaw}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [first, second, third] = row.sizes;
    FakeDictionary properties;
    FakeSource source(bytes);
    FakeOutput output;
    FilterPtr filter = NewFilter();
    PutBlock(properties, first, 1, row.codecId);
    ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
    ASSERT_EQ(filter->Process(&source, &output), Ok);
    properties.Set(kSizeKey, second);
    ASSERT_EQ(filter->Process(&source, &output), Ok);
    const std::vector<uint8_t> runOn = DecodedAtOnce(row.kind, Slice(bytes, 0, first + second));
    ASSERT_EQ(output.Bytes(), runOn);
    const size_t firstOut = DecodedAtOnce(row.kind, Slice(bytes, 0, first)).size();
    // Guards the test itself: if the second block decoded alone gave the same bytes as when run
    // on, the data could not tell kept state from fresh state.
    ASSERT_NE(DecodedAtOnce(row.kind, Slice(bytes, first, second)),
              std::vector<uint8_t>(runOn.begin() + static_cast<ptrdiff_t>(firstOut), runOn.end()));

    size_t at = first + second;
    // Begin does not rewind the source, so `at` stays where the second block ended.
    if (row.beginAgain) {
      ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
    }
    // The one-byte block under another codec is what resets the state; it also uses up a source
    // byte, so the third block starts one further on.
    if (row.interlude != 0) {
      PutBlock(properties, 1, 1, row.interlude);
      ASSERT_EQ(filter->Process(&source, &output), Ok);
      ++at;
    }
    PutBlock(properties, third, 1, row.codecId);
    // Taken after the interlude, so that its output is left out of the comparison.
    const size_t before = output.Bytes().size();
    ASSERT_EQ(filter->Process(&source, &output), Ok);
    EXPECT_EQ(std::vector<uint8_t>(output.Bytes().begin() + static_cast<ptrdiff_t>(before), output.Bytes().end()),
              DecodedAtOnce(row.kind, Slice(bytes, at, third)));
  }
}

TEST(ZelDecoder, BeginRefusesACodecTheCatalogueLacks) {
  struct Row {
    const char* name;
    bool present;
    uint32_t codecId;
  };
  // The near miss differs from a real codec id in a single bit, and the last row passes a format
  // tag where a codec id belongs. Size and channels are valid throughout, which leaves the codec
  // as the one ground for refusal.
  const Row rows[] = {{"missing", false, 0},
                      {"zero", true, 0},
                      {"near miss", true, kCodecIdZelSpeech ^ 0x01000000},
                      {"a format tag", true, kFormatTagMuLaw}};
  for (const Row& row : rows) {
    FakeDictionary properties;
    FakeSource source(test::RandomBytes(14, 8));
    FakeOutput output;
    FilterPtr filter = NewFilter();
    PutBlock(properties, 8, 1, row.codecId);
    if (!row.present) properties.Erase("ZelCodecClassID");
    EXPECT_EQ(filter->Begin(&source, &output, &properties), ErrBadFormat) << row.name;
    // The one reference left is the test's own: a Begin that fails must not keep the dictionary.
    EXPECT_EQ(properties.References(), 1u) << row.name;
    EXPECT_EQ(filter->Process(&source, &output), ErrNotReady) << row.name;
    EXPECT_EQ(source.Reads() + output.Writes(), 0u) << row.name;
  }
}

TEST(ZelDecoder, BeginWithoutPropertiesIsNotReady) {
  FakeDictionary earlier;
  FakeSource source(test::RandomBytes(15, 8));
  FakeOutput output;
  FilterPtr filter = NewFilter();
  PutBlock(earlier, 8, 1, kCodecIdPcm8);
  ASSERT_EQ(filter->Begin(&source, &output, &earlier), Ok);
  // The failing Begin also undoes the earlier good one: the old dictionary is let go and Process
  // has nothing to work with, rather than carrying on with stale properties.
  EXPECT_EQ(filter->Begin(&source, &output, nullptr), ErrNotReady);
  EXPECT_EQ(earlier.References(), 1u);
  EXPECT_EQ(filter->Process(&source, &output), ErrNotReady);
  EXPECT_EQ(source.Reads(), 0u);
}

TEST(ZelDecoder, ProcessRefusesALayoutTheCatalogueLacks) {
  struct Row {
    uint32_t codecId;
    uint32_t channels;
  };
  // Codec and channel count are looked up as a pair, so a known codec with an unlisted count is
  // refused too. 0x10001 has 1 in its low 16 bits and would pass for mono if the count were
  // narrowed before the lookup.
  const Row rows[] = {{kCodecIdZelSpeech, 2}, {kCodecIdPcm16, 0}, {kCodecIdPcm8, 3},
                      {kCodecIdALaw, 0x10001}, {FourCc("ZXXX"), 1}};
  for (const Row& row : rows) {
    FakeDictionary properties;
    FakeSource source(test::RandomBytes(16, 8));
    FakeOutput output;
    FilterPtr filter = NewFilter();
    PutBlock(properties, 8, 1, kCodecIdMuLaw);
    ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
    // The layout goes bad only after a good Begin, so the refusal has to come from Process, and
    // before it reads anything.
    PutBlock(properties, 8, row.channels, row.codecId);
    EXPECT_EQ(filter->Process(&source, &output), ErrBadFormat) << row.codecId << " " << row.channels;
    EXPECT_EQ(source.Reads() + output.Writes(), 0u);
  }
}

TEST(ZelDecoder, ProcessReturnsAFailingGet) {
  for (const char* key : {"SoundStreamFilter_iSize", "SoundStreamFilter_iNumChannels", "ZelCodecClassID"}) {
    FakeDictionary properties;
    FakeSource source(test::RandomBytes(17, 8));
    FakeOutput output;
    FilterPtr filter = NewFilter();
    PutBlock(properties, 8, 1, kCodecIdALaw);
    ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
    // Process passes on the dictionary's own code for a lost key, unlike Begin, which answers a
    // missing codec with ErrBadFormat. Erasing after Begin shows that it fetches all three keys
    // itself.
    properties.Erase(key);
    EXPECT_EQ(filter->Process(&source, &output), FakeDictionary::kMissing) << key;
    EXPECT_EQ(source.Reads() + output.Writes(), 0u) << key;
  }
}

// The source holds fewer bytes than the block asks for; its end is a short
// read that answers 0 or ErrEndOfData.
TEST(ZelDecoder, ASourceThatEndsEarlyGivesWhatItHad) {
  struct Row {
    uint32_t codecId;
    CodecKind kind;
    size_t held;
    uint32_t asked;
  };
  // The middle row has no bytes at all, so nothing is written, yet the answer is the same as for a
  // partly filled block.
  const Row rows[] = {{kCodecIdMuLaw, CodecKind::MuLaw, 10, 25},
                      {kCodecIdPcm16, CodecKind::Pcm16, 0, 4},
                      {kCodecIdZelSpeech, CodecKind::ZelSpeech, 20000, 40000}};
  for (const Row& row : rows) {
    for (Result end : {Ok, ErrEndOfData}) {
      SCOPED_TRACE(::testing::Message() << row.held << " of " << row.asked << ", end " << end);
      const std::vector<uint8_t> bytes = test::RandomBytes(18, row.held);
      FakeDictionary properties;
      FakeSource source(bytes);
      source.endResult = end;
      FakeOutput output;
      FilterPtr filter = NewFilter();
      PutBlock(properties, row.asked, 1, row.codecId);
      ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
      // Whichever way the source reports its end, the caller gets this one code, and the bytes
      // that did arrive are decoded and written first.
      EXPECT_EQ(filter->Process(&source, &output), ErrFilterNonFatal);
      EXPECT_EQ(output.Bytes(), DecodedAtOnce(row.kind, bytes));
    }
  }
}

// A block of 40000 bytes takes several reads and writes; whichever fails,
// its code comes back as it is.
TEST(ZelDecoder, ReturnsAFailingReadOrWriteUnchanged) {
  struct Row {
    unsigned failRead;
    unsigned failWrite;
    Result code;
  };
  // The first two numbers say which call fails, counted from 1, with 0 for none. The real error
  // codes in some rows show that they are not translated on the way either.
  const Row rows[] = {{1, 0, kFakeFailure}, {2, 0, kFakeFailure}, {1, 0, ErrOutOfMemory},
                      {0, 1, kFakeFailure}, {0, 2, ErrNotSupported}};
  const std::vector<uint8_t> bytes = test::RandomBytes(19, 40000);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "read " << row.failRead << ", write " << row.failWrite);
    FakeDictionary properties;
    FakeSource source(bytes);
    source.failRead = row.failRead;
    source.failResult = row.code;
    FakeOutput output;
    output.failWrite = row.failWrite;
    output.failResult = row.code;
    FilterPtr filter = NewFilter();
    PutBlock(properties, static_cast<uint32_t>(bytes.size()), 1, kCodecIdZelSpeech);
    ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
    EXPECT_EQ(filter->Process(&source, &output), row.code);
    const unsigned failedCall = row.failRead != 0 ? row.failRead : row.failWrite;
    // The count stops at the failing call, so nothing is retried or attempted after it.
    EXPECT_EQ(row.failRead != 0 ? source.Reads() : output.Writes(), failedCall);
    // For the rows with a failing write this also shows that input is read and written out chunk
    // by chunk; reading the whole block first would leave the position at 40000.
    EXPECT_LT(source.Position(), bytes.size());
  }
}

TEST(ZelDecoder, AFullOutputKeepsWhatItTook) {
  const std::vector<uint8_t> bytes = test::RandomBytes(20, 100);
  FakeDictionary properties;
  FakeSource source(bytes);
  FakeOutput output;
  // An odd limit cuts through a sample: 15 whole samples and one byte of the sixteenth. What was
  // taken before the failure stays in the output.
  output.capacity = 31;
  FilterPtr filter = NewFilter();
  PutBlock(properties, 100, 2, kCodecIdPcm8);
  ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
  EXPECT_EQ(filter->Process(&source, &output), ErrOutOfMemory);
  const std::vector<uint8_t> all = DecodedAtOnce(CodecKind::Pcm8, bytes);
  EXPECT_EQ(output.Bytes(), std::vector<uint8_t>(all.begin(), all.begin() + 31));
}

// The reference on the properties lasts from Begin to End, or to the last
// Release; the streams are only borrowed.
TEST(ZelDecoder, HoldsThePropertiesFromBeginToEnd) {
  FakeDictionary first, second;
  FakeSource source(test::RandomBytes(21, 64));
  FakeOutput output;
  PutBlock(first, 8, 1, kCodecIdPcm16);
  PutBlock(second, 8, 1, kCodecIdPcm16);
  {
    FilterPtr filter = NewFilter();
    ASSERT_EQ(filter->Begin(&source, &output, &first), Ok);
    // One reference is the test's, the other the filter's. Beginning again with the same
    // dictionary must end at 2 as well: 3 would be a leak, 1 a reference given up too early.
    EXPECT_EQ(first.References(), 2u);
    ASSERT_EQ(filter->Begin(&source, &output, &first), Ok);
    EXPECT_EQ(first.References(), 2u);
    ASSERT_EQ(filter->Process(&source, &output), Ok);
    EXPECT_EQ(first.References(), 2u);
    EXPECT_EQ(filter->End(&source, &output), Ok);
    EXPECT_EQ(first.References(), 1u);
    EXPECT_EQ(filter->Process(&source, &output), ErrNotReady);

    ASSERT_EQ(filter->Begin(&source, &output, &first), Ok);
    ASSERT_EQ(filter->Begin(&source, &output, &second), Ok);
    // Beginning with another dictionary replaces the reference without an End in between.
    EXPECT_EQ(first.References(), 1u);
    EXPECT_EQ(second.References(), 2u);
    // Process reads the Dictionary of the latest Begin.
    second.Set(kSizeKey, 2);
    const unsigned firstGets = first.Gets();
    ASSERT_EQ(filter->Process(&source, &output), Ok);
    EXPECT_EQ(first.Gets(), firstGets);
    // 8 bytes from the first dictionary's block plus 2 from the second's; using the first one's
    // size again would give 16.
    EXPECT_EQ(source.Position(), 10u);
  }
  // The filter went out of scope without an End, so its last Release had to give the dictionary
  // back.
  EXPECT_EQ(second.References(), 1u);
  EXPECT_EQ(source.References(), 1u);
  EXPECT_EQ(output.References(), 1u);
}

TEST(ZelDecoder, AnswersItsInterfaceAndTheRootOnly) {
  FilterPtr filter = NewFilter();
  for (const Guid& id : {IID_SoundStreamFilter, kRootInterface}) {
    void* object = nullptr;
    ASSERT_EQ(filter->QueryInterface(id, &object), Ok);
    EXPECT_EQ(object, filter.get());
    // A successful query adds a reference that the caller must release; the answer 1 shows that it
    // was added.
    EXPECT_EQ(filter->Release(), 1u);
  }
  Guid nearMiss = IID_SoundStreamFilter;
  nearMiss.bytes[15] ^= 1;
  for (const Guid& id : {IID_SoundStream, ZelDecoder, HostServicesClass, nearMiss, NullId}) {
    // Starts out non-null so that the check below proves a refusal clears the pointer.
    void* object = filter.get();
    EXPECT_EQ(filter->QueryInterface(id, &object), ErrNoInterface);
    EXPECT_EQ(object, nullptr);
  }
  // Answering 2 means the count was still 1, so the refused queries took no reference.
  EXPECT_EQ(filter->AddRef(), 2u);
  EXPECT_EQ(filter->Release(), 1u);
}

TEST(ZelDecoder, IsCreatedForItsInterfaceOnly) {
  // Creation is stricter than QueryInterface: the root interface is refused here although a living
  // filter answers to it.
  for (const Guid& id : {kRootInterface, IID_SoundStream, ZelDecoder, NullId}) {
    void* object = &object;
    EXPECT_EQ(CreateZelDecoder(id, &object), ErrNoInterface);
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_EQ(CreateZelDecoder(IID_SoundStreamFilter, nullptr), ErrNoInterface);
  void* object = nullptr;
  ASSERT_EQ(CreateZelDecoder(IID_SoundStreamFilter, &object), Ok);
  // Released by hand instead of through FilterPtr in order to see the count: 0 shows that creation
  // gives exactly one reference.
  EXPECT_EQ(static_cast<SoundStreamFilter*>(object)->Release(), 0u);
}

}  // namespace
}  // namespace zel::codec
