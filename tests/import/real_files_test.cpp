// Files written by another program, through the header step with the real
// codec library: what sox's soxi reports is what the description says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixture.h"
#include "tests/codec/test_support.h"
#include "tests/support/peer_tools.h"

namespace zel {
namespace {

using testing::Quoted;
using testing::ToolOutput;

struct SoxFile {
  const char* name;
  const char* encoding;  // sox's output options
  uint16_t channels;
  bool decodable;  // the catalogue has the codec
};

const SoxFile kSoxFiles[] = {
    {"pcm16 mono", "-e signed -b 16", 1, true},
    {"pcm16 stereo", "-e signed -b 16", 2, true},
    {"pcm8 mono", "-e unsigned -b 8", 1, true},
    {"pcm8 stereo", "-e unsigned -b 8", 2, true},
    {"alaw mono", "-e a-law", 1, true},
    {"alaw stereo", "-e a-law", 2, true},
    {"ulaw mono", "-e u-law", 1, true},
    {"ulaw stereo", "-e u-law", 2, true},
    {"ima adpcm", "-e ima-adpcm", 1, false},
    {"ms adpcm", "-e ms-adpcm", 1, false},
    {"gsm", "-e gsm-full-rate", 1, false},
    {"pcm24", "-e signed -b 24", 1, false},
};

// Derives from the fixture that does not set up the codec library double.
class RealFilesTest : public testing::HeaderStepTest {
 protected:
  void SetUp() override {
    // The skip returns before the base SetUp has run, while gtest still calls TearDown, so
    // TearDown has to manage without it.
    if (!testing::OnPath("sox") || !testing::OnPath("soxi"))
      GTEST_SKIP() << "sox is not installed";
    HeaderStepTest::SetUp();
  }
  uint64_t Soxi(const std::string& option, const std::filesystem::path& file) {
    const auto out = ToolOutput("soxi " + option + " " + Quoted(file));
    EXPECT_TRUE(out.has_value()) << "soxi " << option << " " << file;
    // stoull stops at the first character after the number. Without output, 0 is returned with a
    // failure already recorded, so the caller's loop runs on.
    return out ? std::stoull(*out) : 0;
  }
};

TEST_F(RealFilesTest, SoxFilesAreDescribedAsSoxiReportsThem) {
  codec::test::TempDir dir;
  for (const auto& f : kSoxFiles) {
    const auto file = dir / (std::string(f.name) + ".wav");
    // 0.3 seconds at 8000 Hz make 2400 frames for either channel count, so counting the samples of
    // both channels would show in the stereo files.
    ASSERT_TRUE(testing::RunTool("sox -n -r 8000 -c " + std::to_string(f.channels) + " " +
                                 f.encoding + " " + Quoted(file) + " synth 0.3 sine 300:900"))
        << f.name;
    const Result r = Parse(codec::test::ReadBytes(file));
    // A codec the catalogue lacks must end in ErrBadFormat; the description is not looked at in
    // that case.
    if (!f.decodable) {
      EXPECT_EQ(r, ErrBadFormat) << f.name;
      continue;
    }
    ASSERT_EQ(r, Ok) << f.name;
    const SoundDescription& d = Description();
    EXPECT_EQ(uint32_t{d.SampleRate}, Soxi("-r", file)) << f.name;
    EXPECT_EQ(uint32_t{d.Channels}, Soxi("-c", file)) << f.name;
    // Widened with its sign, so a negative count turns into a huge number and cannot match.
    EXPECT_EQ(uint64_t(int32_t{d.FrameCount}), Soxi("-s", file)) << f.name;
    EXPECT_EQ(uint32_t{d.BitsPerSample}, Soxi("-b", file)) << f.name;
  }
}

TEST_F(RealFilesTest, BundledSamplesAreDescribedAsSoxiReportsTheirSource) {
  const std::filesystem::path samples = ZEL_SAMPLES_DIR;
  // Asked once of the source, since the coded files all carry the same sound. Each must report
  // exactly this length, not one rounded to whole blocks.
  const uint64_t frames = Soxi("-s", samples / "speech.wav");
  for (const char* name : {"speech-ima.zel", "speech-ulaw.zel", "speech-alaw.zel",
                           "speech-pcm16.zel"}) {
    ASSERT_EQ(Parse(codec::test::ReadBytes(samples / name)), Ok) << name;
    EXPECT_EQ(uint32_t{Description().SampleRate}, Soxi("-r", samples / "speech.wav")) << name;
    EXPECT_EQ(uint64_t(int32_t{Description().FrameCount}), frames) << name;
  }
}

}  // namespace
}  // namespace zel
