/*
 * Checks the text log a host keeps of the calls made on its objects. A test starts the journal,
 * drives services, streams or dictionaries, and compares the recorded lines exactly and in order,
 * so a change in a line's wording shows up here. Calls that must not appear are made before Start
 * or after Stop. Some tests also read the fault plan's counters, which are keyed by the same kind
 * and method names as the lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

TEST(JournalTest, FormatsIdentifiersAndResults) {
  EXPECT_EQ(FormatGuid(IID_SoundReceptor), "{0D28C804-1AD0-11D0-A429-000502E85810}");
  EXPECT_EQ(FormatGuid(NullId), "{00000000-0000-0000-0000-000000000000}");
  // A result with a name prints as that name; a value without one, such as 0x8123ABCD, falls back
  // to its hex digits.
  struct Case {
    Result result;
    const char* text;
  } cases[] = {{0, "Ok"},
               {ErrBadFormat, "ErrBadFormat"},
               {StatusIgnored, "StatusIgnored"},
               {ErrInvalidHandle, "ErrInvalidHandle"},
               {0x8123ABCD, "0x8123ABCD"}};
  for (const Case& c : cases) EXPECT_EQ(FormatResult(c.result), c.text);
}

TEST(JournalTest, RecordsHostCallsAsLines) {
  Host host;
  host.journal.Start();
  Dictionary* entry = nullptr;
  host.Registry()->CreateEntry(7, ZelImporter, IID_FormatIdentity, &entry);
  // With size 0 the line shows the whole text and the 0 as it was passed, not a length worked out
  // from the string.
  entry->Put(kTypeText, "ZEL", 0, "Name");
  const uint8_t ids[2] = {0x04, 0xC8};
  // Raw bytes are written as hex in memory order, so 0x04, 0xC8 becomes [04C8].
  entry->Put(kTypeBytes, ids, 2, "UnderstoodReceptors");
  int32_t frame = -3;
  entry->Put(kTypeInt32, &frame, 4, "Anchor_FrameStart");

  Ref<FileService> files;
  host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid());
  Ref<FileSource> source = host.MemoryFile({1, 2, 3});
  FileFormatSpec formatSpec{};
  formatSpec.FormatCode = 1;
  Ref<HostStream> stream;
  files->OpenReadStream(source.Get(), &formatSpec, stream.Put());
  stream->Open(0, 2);
  uint8_t buffer[8];
  uint32_t got;
  // The line records the 8 bytes asked for, though the source holds 3. Results are left unchecked
  // because only the recorded text matters here, and the same goes for the Seek far past the end.
  stream->Read(buffer, 8, &got);
  stream->Seek(46);

  // The Refs are still alive at this point, so the list has no Release lines.
  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{
                "Registry.CreateEntry(7,{0FA45856-33C1-11CF-B96E-080007160DC3})",
                "Dictionary.Put(9,\"Name\",\"ZEL\",0)",
                "Dictionary.Put(8,\"UnderstoodReceptors\",[04C8],2)",
                "Dictionary.Put(3,\"Anchor_FrameStart\",-3,4)",
                "HostCallback.CreateInstance({F3C0E046-33C0-11CF-B96E-080007160DC3},"
                "{2253DDA6-CA88-11CF-AD29-080007160DC3})",
                "FileService.OpenReadStream(\"memory\",1)",
                "HostStream.Open(0,2)",
                "HostStream.Read(8)",
                "HostStream.Seek(46)",
            }))
      << host.journal.Text();
  EXPECT_EQ(host.journal.Matching({"HostStream."}).size(), 3u);
}

// Two streams of one kind are told apart by their serial numbers, so a test
// can check which was released and in what order. The host's own look at a
// source (FileService asking for its FileSource) is not a call of anyone's.
TEST_F(HostTest, ReferencesAreJournaledByKindAndSerial) {
  Ref<FileService> files;
  ASSERT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()),
            0u);
  Ref<FileSource> source = host.MemoryFile({1, 2});
  FileFormatSpec formatSpec{};
  Ref<HostStream> first, second;
  // The file service and the source exist before the journal starts, so making them leaves no
  // lines.
  host.journal.Start();
  ASSERT_EQ(files->OpenReadStream(source.Get(), &formatSpec, first.Put()), 0u);
  ASSERT_EQ(files->OpenReadStream(source.Get(), &formatSpec, second.Put()), 0u);
  // Share adds a reference of its own, which gives the single AddRef line, on stream 2.
  Ref<HostStream> copy = Ref<HostStream>::Share(second.Get());
  // The order of these resets is the order of the expected lines: stream 1 goes first, then stream
  // 2 twice, once for the copy and once for the original Ref.
  first.Reset();
  copy.Reset();
  second.Reset();
  files.Reset();
  // Stopping first keeps the source's AddRef and Release below out of the lines.
  host.journal.Stop();
  source->AddRef();
  source->Release();

  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{
                "FileService.OpenReadStream(\"memory\",0)",
                "FileService.OpenReadStream(\"memory\",0)",
                "HostStream#2.AddRef()",
                "HostStream#1.Release()",
                "HostStream#2.Release()",
                "HostStream#2.Release()",
                "FileService#1.Release()",
            }))
      << host.journal.Text();
  // In reference lines the serial stands between the kind and the dot, as in
  // "HostStream#1.Release()", so a search for "HostStream." finds none of them.
  EXPECT_TRUE(host.journal.Matching({"HostStream."}).empty());
}

// The decode buffer's streams are HandleStreams in the journal and in the
// fault plan; the streams of files stay HostStreams.
TEST_F(HostTest, StreamsOnAHandleAreHandleStreams) {
  Ref<HandleService> handles;
  Ref<HandleStreamService> streams;
  ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
  ASSERT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_HandleStreamService,
                                            streams.PutVoid()),
            0u);
  uint32_t handle = handles->AllocHandle(4);
  Ref<HostStream> writer, reader;
  ASSERT_EQ(streams->OpenHandleStream(handle, 0, 0, 1, 0, writer.Put()), 0u);
  ASSERT_EQ(streams->OpenHandleStream(handle, 1, 1, 0, 0, reader.Put()), 0u);
  // Started after both streams are open, so the lines begin with calls on the streams themselves.
  host.journal.Start();
  uint32_t count = 0, position = 0;
  uint8_t bytes[3] = {7, 8, 9};
  writer->Open(2, 2);
  writer->Seek(0);
  writer->Write(bytes, 3, &count);
  writer->Tell(&position);
  reader->Open(0, 2);
  reader->Read(bytes, 3, &count);
  // Both streams let go before the handle they work on is freed, and the expected lines keep that
  // order.
  writer.Reset();
  reader.Reset();
  handles->FreeHandle(handle);

  // The handle's number is chosen by the host, so the last line is built from the value received.
  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{
                "HandleStream.Open(2,2)", "HandleStream.Seek(0)", "HandleStream.Write(3)",
                "HandleStream.Tell()", "HandleStream.Open(0,2)", "HandleStream.Read(3)",
                "HandleStream#1.Release()", "HandleStream#2.Release()",
                "HandleService.FreeHandle(" + std::to_string(handle) + ")"}))
      << host.journal.Text();
  // Both Opens count under the handle stream's name and none under the file stream's, so a fault
  // planned for one kind does not hit the other.
  EXPECT_EQ(host.faults.Calls("HandleStream.Open"), 2u);
  EXPECT_EQ(host.faults.Calls("HostStream.Open"), 0u);
}

// Dictionary.Put comes through the same door as every call: its line is
// written whether or not it then fails, and it counts among all calls.
TEST(JournalTest, APutIsJournaledAndCountedLikeAnyCall) {
  Host host;
  auto dictionary = Ref<DictionaryObject>::Adopt(new DictionaryObject(host));
  host.journal.Start();
  // Calls are counted from 1 across all kinds; the second one here is the Put of "cut".
  host.faults.FailCall(2, ErrBadFormat);
  const double seconds = 0.5;
  EXPECT_EQ(dictionary->Put(kTypeFloat64, &seconds, 8, "Anchor_TimeStart"), 0u);
  EXPECT_EQ(dictionary->Put(kTypeText, "abc", 2, "cut"), ErrBadFormat);
  // Two bytes are too few for a 32-bit integer, so the line falls back to raw bytes. They read
  // 0000 because 0.5 as a double has its nonzero bytes at the high end, which a little-endian
  // machine stores last.
  EXPECT_EQ(dictionary->Put(kTypeInt32, &seconds, 2, "odd"), ErrInvalidArgument);
  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{"Dictionary.Put(10,\"Anchor_TimeStart\",0.5,8)",
                                      "Dictionary.Put(9,\"cut\",\"ab\",2)",
                                      "Dictionary.Put(3,\"odd\",[0000],2)"}));
  // The planned failure and the refused argument count as well as the Put that worked.
  EXPECT_EQ(host.faults.Calls("Dictionary.Put"), 3u);
  EXPECT_EQ(host.faults.TotalCalls(), 3u);
  // Neither failing Put left its key behind.
  EXPECT_EQ(dictionary->Keys(), std::vector<std::string>({"Anchor_TimeStart"}));
}

TEST(JournalTest, StaysEmptyUntilStarted) {
  Host host;
  void* memory = host.Allocator()->Alloc(4);
  host.Allocator()->Free(memory);
  EXPECT_TRUE(host.journal.Lines().empty());
  host.journal.Start();
  memory = host.Allocator()->Alloc(4);
  host.Allocator()->Free(memory);
  // Free's line carries no address, so the text is the same on every run.
  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{"HostAllocator.Alloc(4)", "HostAllocator.Free()"}));
}

}  // namespace
}  // namespace zel::host
