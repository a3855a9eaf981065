/*
 * Checks that reading a sound through ImportRun gives the same samples as letting the module's
 * reader push the whole file into a host receptor. For each sample file the reference is decoded
 * once, then FactsOf supplies the length, RangeOf cuts a slice to it, and ImportRun fills blocks
 * until none are left. The fixture's session is shared by all these steps and is finished after
 * each test. Two further tests cover the failure for a missing file and the arithmetic of RangeOf.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"
#include "import_run.h"
#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "tools/zelhost/commands/session.h"
#include <zel/identifiers.h>

namespace zel::python {
namespace {

// A file added here must have one channel, because the test compares its frame count with its
// number of 16-bit samples.
const char* const kSamples[] = {"speech-ima.zel", "speech-ulaw.zel", "speech-alaw.zel",
                                "speech-pcm16.zel"};

std::string SamplePath(const char* name) { return std::string(ZEL_SAMPLES_DIR) + "/" + name; }

// The host's own decoded delivery of a file, in a receptor that keeps every
// byte: the reference the sink's samples must equal.
std::vector<int16_t> HostDecoded(tool::Session& session, const std::string& path) {
  const auto classId = session.ClassForPattern("*.zel");
  host::InstanceRef instance;
  EXPECT_EQ(session.Module().CreateInstance(*classId, &instance), Ok);
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  auto source = session.Host().FileAt(path);
  EXPECT_EQ(reader->SetSource(source.Get()), Ok);
  auto receptor = host::Ref<host::BlockReceptor>::Adopt(
      new host::BlockReceptor(session.Host(), host::Delivery::Decoded, 4096));
  Result r;
  // Each ErrMoreData asks for another Push, so the body is empty. Any other result ends the loop,
  // and only Ok passes the check below.
  while ((r = reader->Push(receptor.Get(), IID_SoundReceptor)) == ErrMoreData) {
  }
  EXPECT_EQ(r, Ok);
  reader->SetSource(nullptr);
  // A reference into the receptor, valid only while the receptor lives, so the samples are copied
  // out before returning.
  const std::vector<uint8_t>& bytes = receptor->Bytes();
  std::vector<int16_t> samples;
  // Bytes come high one first: FF FE gives 0xFFFE, which is -2. The i + 1 test keeps a lone last
  // byte from being read as a pair.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1])));
  return samples;
}

class ImportRunTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(session_->Finish(), ""); }
  // Built anew for each test, with the decoders registered before any test body runs.
  std::shared_ptr<tool::Session> session_ = [] {
    auto s = std::make_shared<tool::Session>(tool::ModulePath(nullptr));
    s->RegisterDecoders();
    return s;
  }();
};

// Whole reads, slices and blocks of every sample equal the host's decoded
// delivery (16-bit PCM comes without the decoder: the same samples).
TEST_F(ImportRunTest, ReadsSlicesAndBlocksEqualTheHostsDelivery) {
  for (const char* name : kSamples) {
    const std::string path = SamplePath(name);
    const std::vector<int16_t> expected = HostDecoded(*session_, path);
    const SoundFacts facts = FactsOf(*session_, name, path);
    // Must hold before going on, as the slices below index into expected by positions computed
    // from facts.frames.
    ASSERT_EQ(facts.frames, expected.size()) << name;
    struct Slice { int64_t start; int64_t frames; size_t block; };
    // A count of -1 reads to the end and a start of -300 counts back from it. Blocks of 7 and 4093
    // make Fill stop at odd places.
    for (const Slice s : {Slice{0, -1, 1 << 20}, Slice{1000, 5000, 1 << 20}, Slice{-300, -1, 7},
                          Slice{0, -1, 4093}, Slice{25, 1, 1}}) {
      const FrameRange range = RangeOf(facts.frames, s.start, false, 0, s.frames);
      ImportRun run(session_, name, path, facts, SampleForm::Int16, range);
      // Only the first n entries of block are taken after each Fill; the rest may be left from an
      // earlier one.
      std::vector<int16_t> got, block(s.block);
      while (size_t n = run.Fill(block.data(), block.size())) got.insert(got.end(), block.begin(), block.begin() + n);
      const auto first = expected.begin() + static_cast<ptrdiff_t>(range.start);
      EXPECT_EQ(got, std::vector<int16_t>(first, first + static_cast<ptrdiff_t>(range.count)))
          << name << " start " << s.start << " block " << s.block;
    }
  }
}

TEST_F(ImportRunTest, ARefusedFileFailsInZelhostsWords) {
  try {
    FactsOf(*session_, "absent.zel", SamplePath("absent.zel"));
    // Reached only if FactsOf returns instead of throwing.
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind, FailureKind::NotFound);
    EXPECT_EQ(f.message, "absent.zel: no such file: ErrFileNotFound (0x80070002)");
  }
}

TEST(FrameRange, AsPythonReadersCountThem) {
  struct Case { int64_t start; bool hasStop; int64_t stop; int64_t frames; uint64_t first, count; };
  // All against 100 frames: start -10 becomes 90 and leaves 10; stop -80 becomes 20, so 10 to 20
  // gives 10; a stop before the start gives 0; start 500 is cut to 100.
  const Case cases[] = {{0, false, 0, -1, 0, 100},   {10, false, 0, -1, 10, 90}, {-10, false, 0, -1, 90, 10},
                        {10, true, 20, -1, 10, 10},  {10, true, -80, -1, 10, 10}, {30, true, 20, -1, 30, 0},
                        {95, false, 0, 50, 95, 5},   {500, false, 0, -1, 100, 0}, {-500, false, 0, 3, 0, 3}};
  for (const Case& c : cases) {
    const FrameRange r = RangeOf(100, c.start, c.hasStop, c.stop, c.frames);
    EXPECT_EQ(r.start, c.first) << c.start;
    EXPECT_EQ(r.count, c.count) << c.start;
  }
  // A stop and a frame count together are refused, even when both would give the same five frames.
  EXPECT_THROW(RangeOf(100, 0, true, 5, 5), Failure);
}

}  // namespace
}  // namespace zel::python
