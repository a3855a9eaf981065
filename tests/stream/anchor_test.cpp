/*
 * Checks how a sound stream turns its file position into an anchor and back. GetAnchor divides the
 * host file's position by the average bytes per second and stores the whole seconds in a
 * Dictionary; GoToAnchor reads a time or a frame from one and moves the file. Each case describes
 * a layout, attaches a 2000-byte file and opens the stream, in that order, then detaches the file
 * so that the next case starts afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/dictionary.h"
#include "stream_fixture.h"

namespace zel {
namespace {

constexpr Result kFault = 0x80041234;

class AnchorTest : public testing::SoundStreamTest {
 protected:
  void Open(const Layout& layout) {
    Describe(layout);
    Attach(testing::CountingFile(2000));
    ASSERT_EQ(stream->Open(0, 2), Ok);
  }
  // Puts only the keys that are given, so a missing key is really absent, not zero.
  host::Ref<host::DictionaryObject> Anchor(std::optional<double> seconds,
                                           std::optional<int32_t> frame) {
    auto anchor = host::Ref<host::DictionaryObject>::Adopt(new host::DictionaryObject(host));
    if (seconds) anchor->Put(kTypeFloat64, &*seconds, 8, "Anchor_TimeStart");
    if (frame) anchor->Put(kTypeInt32, &*frame, 4, "Anchor_FrameStart");
    return anchor;
  }
  uint32_t FilePosition() {
    uint32_t position = 0;
    EXPECT_EQ(file->Tell(&position), Ok);
    return position;
  }
};

TEST_F(AnchorTest, GetAnchorGivesWholeSecondsOfTheFilePosition) {
  // 500 / 200 is 2.5 and gives 2.0: the fraction is dropped. A rate of 0 gives 0.0.
  struct Case {
    uint32_t position;
    uint32_t avgBytesPerSec;
    uint32_t flags;
    double seconds;
    uint32_t dataPosition = 46;
  } cases[] = {
      {500, 200, 0, 2.0},
      {500, 200, DeliverWholeFile, 2.0},
      {46, 200, 0, 0.0},
      {1999, 1000, 0, 1.0},
      {500, 0, 0, 0.0},
      // The file's position, not the data's: 20 bytes into the data is 2 s.
      {220, 100, 0, 2.0, 200},
      // Inside the header, before the data.
      {10, 16000, DeliverWholeFile, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Layout layout;
    layout.avgBytesPerSec = c.avgBytesPerSec;
    layout.flags = c.flags;
    layout.dataPosition = c.dataPosition;
    Open(layout);
    ASSERT_EQ(file->Seek(c.position), Ok);
    Dictionary* anchor = nullptr;
    ASSERT_EQ(stream->GetAnchor(&anchor), Ok);
    ASSERT_NE(anchor, nullptr);
    double seconds = -1;
    EXPECT_EQ(anchor->Get(kTypeFloat64, &seconds, 8, "Anchor_TimeStart"), Ok);
    EXPECT_EQ(seconds, c.seconds);
    anchor->Release();
    stream->SetHostStream(nullptr);
  }
}

TEST_F(AnchorTest, GetAnchorFailuresLeaveNothingBehind) {
  for (const char* operation : {"HostCallback.CreateInstance", "DictionaryService.NewDictionary",
                                "HostStream.Tell", "Dictionary.Put"}) {
    SCOPED_TRACE(operation);
    Open(Layout{});
    // Set after Open, so that the fault meets a call of GetAnchor and not one of Open.
    FailNext(operation, kFault);
    // A non-null start value, never dereferenced, shows that GetAnchor clears the result on
    // failure.
    Dictionary* anchor = reinterpret_cast<Dictionary*>(this);
    EXPECT_EQ(stream->GetAnchor(&anchor), kFault);
    EXPECT_EQ(anchor, nullptr);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(AnchorTest, GoToAnchorMovesTheFileByTimeOrFrame) {
  // Position = data position + frame * bytes per frame: 1.5 s at 100 Hz is frame 150, and 150 * 2
  // + 46 = 346. Four bits in one channel make 0 whole bytes, so the file goes to the data's start.
  // An unusable time is refused even when a frame is given.
  struct Case {
    const char* name;
    uint32_t rate, bytesPerFrameBits, channels, dataPosition;
    std::optional<double> seconds;
    std::optional<int32_t> frame;
    Result result;
    uint32_t position;  // where the file stands after
  } cases[] = {
      {"time", 100, 16, 1, 46, 1.5, std::nullopt, Ok, 346},
      {"frame", 8000, 16, 2, 58, std::nullopt, 100, Ok, 458},
      {"both: time wins", 100, 16, 1, 46, 1.5, 7, Ok, 346},
      {"a fractional frame is truncated", 100, 16, 1, 46, 1.519, std::nullopt, Ok, 348},
      {"no bytes per frame", 8000, 4, 1, 46, std::nullopt, 100, Ok, 46},
      {"neither key", 8000, 16, 1, 46, std::nullopt, std::nullopt, ErrNotSupported, 777},
      {"negative frame wraps", 100, 16, 1, 46, std::nullopt, -10, Ok, 26},
      {"not a number", 100, 16, 1, 46, std::nan(""), 5, ErrNotSupported, 777},
      {"infinite", 100, 16, 1, 46, std::numeric_limits<double>::infinity(), 5, ErrNotSupported,
       777},
      {"beyond 64 bits", 100, 16, 1, 46, 1e18, 5, ErrNotSupported, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    layout.rate = c.rate;
    layout.bits = c.bytesPerFrameBits;
    layout.channels = c.channels;
    layout.dataPosition = c.dataPosition;
    Open(layout);
    // No successful case ends at 777, so finding it afterwards proves a refused anchor left the
    // file alone.
    ASSERT_EQ(file->Seek(777), Ok);
    auto anchor = Anchor(c.seconds, c.frame);
    EXPECT_EQ(stream->GoToAnchor(anchor.Get()), c.result);
    EXPECT_EQ(FilePosition(), c.position);
    stream->SetHostStream(nullptr);
  }
}

}  // namespace
}  // namespace zel
