/*
 * Feeds file images built with RiffBuilder to the instance's ParseHeader, by way of Parse from the
 * fixture, and checks what lands in the instance's description and record. Most tests walk a table
 * of cases, each row giving a layout and the positions, sizes or result it must yield. Others
 * compare the host journal, which shows the exact order of stream calls, or plant faults in the
 * host stream to see how a failure comes out. Description, faults and journal are shared by the
 * cases of one test, so a loop has to clear or preset what an earlier case could leave behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixture.h"

namespace zel {
namespace {

using testing::CodecLibrary;
using testing::RiffBuilder;

using Format = RiffBuilder::Format;

// The bytes count up from 1, so a shifted or shortened copy shows. The cast wraps: index 255 holds
// 0 and index 256 holds 1.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

// Adds to the import fixture a parse that cannot loop for ever and a way to compare the codec byte
// field as a whole.
class HeaderParserTest : public testing::ImportTest {
 protected:
  // A walk that goes round in circles meets a failing read instead of hanging
  // the test; no file here needs a thousand reads.
  static constexpr Result kWalkedInCircles = 0x80045555;
  // Clears the faults first, so any that a test planted before this call are gone. The planted
  // code differs from ErrEndOfData, so an endless walk shows up as a wrong result in the
  // comparison.
  Result ParseWithoutCircles(const std::vector<uint8_t>& file, bool journal = false) {
    host.faults.Clear();
    host.faults.FailNth("HostStream.Read", 1000, kWalkedInCircles);
    return Parse(file, journal);
  }

  // Pointers do not convert to bytes, so the braces choose the constructor taking a range, and the
  // whole array is copied, unused tail included.
  std::vector<uint8_t> CodecBytes() const {
    const auto& d = Record()->Description;
    return {d.CodecFormatBytes, d.CodecFormatBytes + sizeof d.CodecFormatBytes};
  }
  // The codec bytes a description should hold: the given ones, zero after.
  static std::vector<uint8_t> Padded(std::vector<uint8_t> bytes) {
    // Vectors of different lengths are unequal, so the length here must be that of the
    // description's field.
    bytes.resize(256, 0);
    return bytes;
  }
};

// Codec bytes are taken whole or not at all: a cbSize of 4 with two bytes in the chunk, or one of
// 257 for a field of 256, leaves the field zero while the walk still succeeds.
TEST_F(HeaderParserTest, WalksAChunkLayoutToTheDataAndTheCodecBytes) {
  const Format f;
  // dataPosition is where the data's contents start, past its 8-byte chunk header. For the
  // canonical file that is 12 for the RIFF header and form, 8 + 18 for fmt and 8 for the data
  // header: 46. With an unpadded 7-byte LIST in front it is 46 + 8 + 7 = 61; with a 3-byte chunk
  // and its pad byte, 46 + 8 + 3 + 1 = 58.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t dataPosition;
    std::vector<uint8_t> codecBytes;
  } cases[] = {
      {"canonical", RiffBuilder().Riff().Fmt(f).Data(Zeros(100)).Bytes(), 46, {}},
      {"16-byte fmt", RiffBuilder().Riff().Fmt(f, 16).Data(Zeros(100)).Bytes(), 44, {}},
      {"20-byte fmt with cbSize 2",
       RiffBuilder().Riff().Fmt(f, 20, 2, {0xC1, 0xC2}).Data(Zeros(100)).Bytes(), 48, {0xC1, 0xC2}},
      {"20-byte fmt with cbSize 0",
       RiffBuilder().Riff().Fmt(f, 20, 0, {0xC1, 0xC2}).Data(Zeros(100)).Bytes(), 48, {}},
      {"20-byte fmt with cbSize 4, more than the chunk holds",
       RiffBuilder().Riff().Fmt(f, 20, 4, {0xC1, 0xC2}).Data(Zeros(100)).Bytes(), 48, {}},
      {"18+256 fmt with cbSize 256",
       RiffBuilder().Riff().Fmt(f, 18 + 256, 256, Counting(256)).Data(Zeros(100)).Bytes(), 302,
       Counting(256)},
      {"18+257 fmt with cbSize 257",
       RiffBuilder().Riff().Fmt(f, 18 + 257, 257, Counting(257)).Data(Zeros(100)).Bytes(), 303, {}},
      {"data before fmt", RiffBuilder().Riff().Data(Zeros(100)).Fmt(f).Bytes(), 20, {}},
      {"odd-sized chunk before fmt",
       RiffBuilder().Riff().Chunk("LIST", 7, 7).Fmt(f).Data(Zeros(100)).Bytes(), 61, {}},
      // Walked as written these run off the end; with the pad byte they read.
      {"padded odd chunk before fmt",
       RiffBuilder().Riff().Chunk("junk", 3, 3).Raw({0}).Fmt(f).Data(Zeros(100)).Bytes(), 58, {}},
      {"padded odd chunk between fmt and data",
       RiffBuilder().Riff().Fmt(f).Chunk("junk", 3, 3).Raw({0}).Data(Zeros(100)).Bytes(), 58, {}},
      {"padded odd fmt with its codec bytes",
       RiffBuilder().Riff().Fmt(f, 21, 3, {0xC1, 0xC2, 0xC3}).Raw({0}).Data(Zeros(100)).Bytes(), 50,
       {0xC1, 0xC2, 0xC3}},
      {"chunks after data are never read",
       RiffBuilder().Riff().Fmt(f).Data(Zeros(100)).Chunk("LIST", 0xFFFFFFFF, 0).Bytes(), 46, {}},
  };
  // The walk as written runs off the end of a padded file: a lenient host's
  // Seek goes there, a strict host's fails; either way the pad bytes are tried.
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "seeks past the end refused" : "seeks past the end allowed");
    // Both passes run the same files, so the second must differ from the first by the refused
    // seeks alone.
    host.faults.Clear();
    if (strict) host.faults.RefuseSeeksPastEnd();
    for (const auto& c : cases) {
      // Stops the test on a failed parse, as the fields checked below would then say nothing about
      // the layout.
      ASSERT_EQ(Parse(c.file), Ok) << c.name;
      EXPECT_EQ(uint32_t{Description().DataPosition}, c.dataPosition) << c.name;
      EXPECT_EQ(uint32_t{Description().DataSize}, 100u) << c.name;
      EXPECT_EQ(CodecBytes(), Padded(c.codecBytes)) << c.name;
    }
  }
}

// A writer that cannot seek back leaves the data size as it began it, all
// ones; a size whose end would pass 2^32 - 1 holds what the file holds. A
// size that fits is taken as written, even past the end of the file.
TEST_F(HeaderParserTest, AStreamedDataSizeHoldsWhatTheFileHolds) {
  const Format f;
  // The data starts at 46. A size of 2^32 - 1 - 45 would end at 2^32, so the 100 bytes present
  // count instead; one less ends at 2^32 - 1 and is kept. Frames are two bytes here, so 100 bytes
  // make 50 frames and 0xFFFFFFD1 bytes make 0x7FFFFFE8.
  struct Case {
    const char* name;
    uint32_t declared;
    uint32_t present;
    uint32_t dataSize;
    int32_t frames;
  } cases[] = {
      {"all ones", 0xFFFFFFFF, 100, 100, 50},
      {"all ones, nothing after", 0xFFFFFFFF, 0, 0, 0},
      {"one past the last position", 0xFFFFFFFF - 45, 100, 100, 50},
      {"ending at the last position", 0xFFFFFFFF - 46, 100, 0xFFFFFFFF - 46, 0x7FFFFFE8},
      {"0 with bytes after it", 0, 100, 0, 0},
      {"more than the file holds", 500, 100, 500, 250},
  };
  for (const auto& c : cases) {
    // The size written in the chunk header and the number of bytes that follow it are given apart,
    // which lets the two disagree.
    const auto file = RiffBuilder().Riff().Fmt(f).Chunk("data", c.declared, c.present).Bytes();
    ASSERT_EQ(Parse(file), Ok) << c.name;
    EXPECT_EQ(uint32_t{Description().DataPosition}, 46u) << c.name;
    EXPECT_EQ(uint32_t{Description().DataSize}, c.dataSize) << c.name;
    // The sum cannot wrap: the largest row gives 46 + 0xFFFFFFD1 = 0xFFFFFFFF.
    EXPECT_EQ(uint32_t{Description().EndPosition}, 46u + c.dataSize) << c.name;
    EXPECT_EQ(int32_t{Description().FrameCount}, c.frames) << c.name;
  }
}

TEST_F(HeaderParserTest, CanonicalFileEndsTheWalkWithTheSeekPastTheData) {
  ASSERT_EQ(Parse(testing::CanonicalFile(Format{}, Zeros(100)), true), Ok);
  // The list is exact, so one more or one fewer stream call fails the test. Each 8-byte header is
  // followed by a Tell, which gives the position its contents start at; the data's is 46, and 46 +
  // 100 gives the seek to 146.
  EXPECT_EQ(host.journal.Matching({"HostStream."}),
            (std::vector<std::string>{"HostStream.Read(8)", "HostStream.Tell()",
                                      "HostStream.Read(4)", "HostStream.Read(8)",
                                      "HostStream.Tell()", "HostStream.Read(18)",
                                      "HostStream.Read(8)", "HostStream.Tell()",
                                      "HostStream.Seek(146)", "HostStream.Seek(0)",
                                      "HostStream.Read(512)"}));
}

// The wrapping rows need a check for overflow in the walk. A LIST at 12 has its contents at 20,
// and 20 + 0xFFFFFFF8 is 12 again in 32 bits, so an unchecked walk would read the same header for
// ever.
TEST_F(HeaderParserTest, FilesItCannotWalkEndWithEndOfData) {
  const Format f;
  const auto canonical = testing::CanonicalFile(f, Zeros(100));
  struct Case {
    std::string name;
    std::vector<uint8_t> file;
  };
  // A vector, since the cuts are appended below. They stop at 45 bytes: with 46 the header is
  // complete, and a data size is accepted even when its bytes are absent.
  std::vector<Case> cases = {
      {"RIFF of another form", RiffBuilder().Riff("AVI ").Fmt(f).Data(Zeros(100)).Bytes()},
      {"not RIFF", std::vector<uint8_t>(600, 0x42)},
      {"empty", {}},
      {"no data chunk", RiffBuilder().Riff().Fmt(f).Chunk("LIST", 4, 4).Bytes()},
      {"fmt announcing more than there is",
       RiffBuilder().Riff().Chunk("fmt ", 18, 10).Bytes()},
      {"codec bytes cut short",
       RiffBuilder().Riff().Fmt(f, 18 + 40, 40, Counting(20)).Bytes()},
      {"chunk carrying the position past 4 GiB",
       RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFF0, 0).Fmt(f).Data(Zeros(4)).Bytes()},
      {"chunk whose size wraps the position back to its own header",
       RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFF8, 0).Fmt(f).Data(Zeros(4)).Bytes()},
      {"fmt whose skipped bytes wrap the position back to its own header",
       RiffBuilder().Riff().Fmt(f, 0xFFFFFFF8, 0).Data(Zeros(4)).Bytes()},
      {"data chunk before fmt carrying the position past 4 GiB",
       RiffBuilder().Riff().Chunk("data", 0xFFFFFFFF, 0).Fmt(f).Bytes()},
      {"skipped codec bytes carrying the position past 4 GiB",
       RiffBuilder().Riff().Fmt(f, 0xFFFFFFFF, 0).Data(Zeros(4)).Bytes()},
      {"chunk ending at the last 32-bit position",
       RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFFF - 20, 0).Fmt(f).Data(Zeros(4)).Bytes()},
  };
  // Every cut inside the header: a chunk header, the form, the format header.
  for (size_t length = 0; length < 46; ++length)
    cases.push_back({"cut at " + std::to_string(length),
                     std::vector<uint8_t>(canonical.begin(), canonical.begin() + length)});
  // Goes through the guarded parse because several rows would circle if the position were allowed
  // to wrap.
  for (const auto& c : cases) EXPECT_EQ(ParseWithoutCircles(c.file), ErrEndOfData) << c.name;
  EXPECT_TRUE(CodecLibrary().calls.empty()) << "the library is not asked about a broken file";
}

// A chunk at 12 whose contents start at 20: a size of 2^32 - 1 - 20 still ends
// inside 32 bits and is sought; one more would wrap the position, and the walk
// ends where it stands.
TEST_F(HeaderParserTest, TheLastPositionIsSoughtAndTheOnePastItEndsTheWalk) {
  // Both sizes share these five calls, up to the Tell that gives 20; they part on whether 20 plus
  // the size still fits in 32 bits.
  const std::vector<std::string> walkToTheChunk = {
      "HostStream.Read(8)", "HostStream.Tell()", "HostStream.Read(4)",
      "HostStream.Read(8)", "HostStream.Tell()"};
  // 20 + 0xFFFFFFEB is 4294967295, which is sought; the read there fails, and the second walk
  // stops where the pad byte would make it 2^32. The other size, 0xFFFFFFEC, reaches 2^32 at once
  // and is even, so neither a seek nor a second walk follows.
  struct Case {
    uint32_t size;
    std::vector<std::string> then;
  } cases[] = {
      // Odd, so walked again with its pad byte, which would carry past 2^32.
      {0xFFFFFFFF - 20,
       {"HostStream.Seek(4294967295)", "HostStream.Read(8)", "HostStream.Seek(0)",
        "HostStream.Read(8)", "HostStream.Tell()", "HostStream.Read(4)", "HostStream.Read(8)",
        "HostStream.Tell()"}},
      {0xFFFFFFFF - 20 + 1, {}},
  };
  for (const auto& c : cases) {
    const auto file = RiffBuilder().Riff().Chunk("LIST", c.size, 0).Bytes();
    EXPECT_EQ(ParseWithoutCircles(file, true), ErrEndOfData) << c.size;
    auto expected = walkToTheChunk;
    expected.insert(expected.end(), c.then.begin(), c.then.end());
    EXPECT_EQ(host.journal.Matching({"HostStream."}), expected) << c.size;
    // Leaves the next case with its own calls alone to compare.
    host.journal.Clear();
  }
}

TEST_F(HeaderParserTest, AHostStreamFailureIsReturnedUnchanged) {
  constexpr Result kBroken = 0x80046666;
  const auto file = testing::CanonicalFile(Format{}, Zeros(100));
  for (const char* operation : {"HostStream.Read", "HostStream.Tell", "HostStream.Seek"}) {
    // Fails the first call of the operation, then the second, and so on, without knowing how many
    // there are. Once n is greater than the number of calls made, nothing fires and the loop ends;
    // for the two seeks of the canonical walk that is at n = 3. The Clear in each round matters,
    // as the end depends on Fired() being 0.
    for (uint32_t n = 1;; ++n) {
      host.faults.Clear();
      host.faults.FailKey(operation, "", kBroken, n);
      const Result r = Parse(file);
      if (host.faults.Fired() == 0) break;  // every call of this operation has failed once
      EXPECT_EQ(r, kBroken) << operation << " #" << n;
    }
  }
}

TEST_F(HeaderParserTest, AcceptsCodedSoundUpTo44100FramesPerSecond) {
  // Terms 7, 3, 5 over 2: a block size of 53.
  CodecLibrary().entries = {testing::CodecEntry{0x77, 1, 2, 3, 5, 7}};
  // Tag 1 passes at any rate, while the other tags stop at 44100 inclusive. The rate 0xFFFFFFFF
  // with tag 7 must be refused too, which a signed comparison would miss, seeing -1.
  struct Case {
    uint16_t tag;
    uint32_t rate;
    Result result;
  } cases[] = {
      {1, 96000, Ok},          {1, 0xFFFFFFFF, Ok},   {2, 44100, Ok},
      {2, 44101, ErrBadFormat}, {7, 0xFFFFFFFF, ErrBadFormat}, {7, 8000, Ok},
  };
  for (const auto& c : cases) {
    Format f;
    f.tag = c.tag;
    f.rate = c.rate;
    // Zeroed for each case, so the values checked below must come from this parse and not from the
    // one before.
    Record()->CodecId = 0;
    Record()->CodecBlockSize = 0;
    EXPECT_EQ(Parse(testing::CanonicalFile(f, Zeros(10))), c.result) << c.tag << "@" << c.rate;
    // The codec is known before the rule refuses the file.
    EXPECT_EQ(Record()->CodecId, 0x77u) << c.tag << "@" << c.rate;
    EXPECT_EQ(Record()->CodecBlockSize, 53u) << c.tag << "@" << c.rate;
  }
}

TEST_F(HeaderParserTest, DescribesTheSoundFromTheFormatHeader) {
  // Bytes per sample are bits / 8 and bytes per frame channels * bits / 8, both rounded down.
  // Frames are counted in bits: 100 bytes of 4-bit mono give 800 / 4 = 200, though a frame has 0
  // whole bytes. Zero channels or bits give 0 frames, and a count too large for int32_t stops at
  // 0x7FFFFFFF. In the last row 65535 * 65535 = 4294836225 fits 32 bits unsigned but not signed.
  struct Case {
    uint16_t channels, bits;
    uint32_t dataSize;
    int32_t bytesPerSample, bytesPerFrame, frames;
  } cases[] = {
      {1, 16, 101, 2, 2, 50},
      {1, 4, 100, 0, 0, 200},
      {2, 4, 100, 0, 1, 100},
      {1, 0, 100, 0, 0, 0},
      {0, 16, 100, 2, 0, 0},
      {2, 16, 0x7FFFFFF0, 2, 4, 0x1FFFFFFC},
      {1, 8, 0x80000000, 1, 1, 0x7FFFFFFF},
      {1, 4, 0xFFFFFF00, 0, 0, 0x7FFFFFFF},
      {65535, 65535, 1000, 8191, 536854528, 0},
  };
  for (const auto& c : cases) {
    Format f;
    f.channels = c.channels;
    f.bits = c.bits;
    f.rate = 22050;
    f.avgBytesPerSec = 12345;
    // The data's size field alone matters; its bytes need not be there.
    const auto file = RiffBuilder().Riff().Fmt(f).Chunk("data", c.dataSize, 0).Bytes();
    const std::string name = std::to_string(c.channels) + "x" + std::to_string(c.bits) + " " +
                             std::to_string(c.dataSize);
    ASSERT_EQ(Parse(file), Ok) << name;
    const SoundDescription& d = Description();
    EXPECT_EQ(uint32_t{d.DataPosition}, 46u) << name;
    EXPECT_EQ(uint32_t{d.StartPosition}, 46u) << name;
    // No row reaches 2^32 here, the largest ending at 0xFFFFFF2E, so the sizes are taken as
    // written.
    EXPECT_EQ(uint32_t{d.EndPosition}, 46u + c.dataSize) << name;
    EXPECT_EQ(int32_t{d.BytesPerSample}, c.bytesPerSample) << name;
    EXPECT_EQ(int32_t{d.BytesPerFrame}, c.bytesPerFrame) << name;
    EXPECT_EQ(int32_t{d.EndFrame}, c.frames) << name;
    EXPECT_EQ(int32_t{d.FrameCount}, c.frames) << name;
    EXPECT_EQ(uint32_t{d.Channels}, c.channels) << name;
    EXPECT_EQ(uint32_t{d.BitsPerSample}, c.bits) << name;
    EXPECT_EQ(uint32_t{d.SampleRate}, 22050u) << name;
    EXPECT_EQ(uint32_t{d.AvgBytesPerSec}, 12345u) << name;
    EXPECT_EQ(d.DecoderClassId, ZelDecoder) << name;
    EXPECT_TRUE(d.DataFormatId.IsNull()) << name;
    for (const auto& field : d.Reserved) EXPECT_EQ(uint32_t{field}, 0u) << name;
  }
}

TEST_F(HeaderParserTest, EachParseStartsFromAClearedDescription) {
  const Format f;
  // Fills the whole codec byte field, so that anything the next parse failed to clear would show.
  ASSERT_EQ(Parse(RiffBuilder().Riff().Fmt(f, 18 + 256, 256, Counting(256)).Data({}).Bytes()), Ok);
  ASSERT_EQ(Parse(testing::CanonicalFile(f, Zeros(8))), Ok);
  EXPECT_EQ(CodecBytes(), Zeros(256));
  // A failed parse leaves nothing of the earlier file either.
  EXPECT_EQ(Parse(std::vector<uint8_t>(4, 0)), ErrEndOfData);
  // The earlier file left 8 here, so the description must be cleared even when the first read
  // already comes up short.
  EXPECT_EQ(uint32_t{Description().DataSize}, 0u);
  EXPECT_TRUE(Description().DecoderClassId.IsNull());
}

// Calls the reader directly, since Parse passes both a stream and a description.
TEST_F(HeaderParserTest, MissingStreamOrDescriptionIsANoOp) {
  auto* reader = Create<SoundReader>(IID_SoundReader);
  ASSERT_NE(reader, nullptr);
  // A mark that neither call may change: a parse that cleared the description before checking its
  // arguments would lose it.
  Description().DataSize = 77;
  auto source = host.MemoryFile(testing::CanonicalFile(Format{}, Zeros(8)));
  auto stream = testing::OpenReadStream(host, source.Get());
  // Started after the stream is opened, so any line in the journal comes from the two calls below.
  host.journal.Start();
  EXPECT_EQ(reader->ParseHeader(nullptr, &Description()), Ok);
  EXPECT_EQ(reader->ParseHeader(stream.Get(), nullptr), Ok);
  EXPECT_TRUE(host.journal.Lines().empty()) << host.journal.Text();
  EXPECT_EQ(uint32_t{Description().DataSize}, 77u);
  reader->Release();
}

}  // namespace
}  // namespace zel
