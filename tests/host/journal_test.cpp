#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "plugin/module/identifiers.h"

namespace zel::host {
namespace {

TEST(JournalTest, FormatsIdentifiersAndResults) {
  EXPECT_EQ(FormatGuid(IID_SoundReceptor), "{0D28C804-1AD0-11D0-A429-000502E85810}");
  EXPECT_EQ(FormatGuid(NullId), "{00000000-0000-0000-0000-000000000000}");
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
  entry->Put(kTypeText, "ZEL", 0, "Name");
  const uint8_t ids[2] = {0x04, 0xC8};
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
  stream->Read(buffer, 8, &got);
  stream->Seek(46);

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

TEST(JournalTest, StaysEmptyUntilStarted) {
  Host host;
  void* memory = host.Allocator()->Alloc(4);
  host.Allocator()->Free(memory);
  EXPECT_TRUE(host.journal.Lines().empty());
  host.journal.Start();
  memory = host.Allocator()->Alloc(4);
  host.Allocator()->Free(memory);
  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{"HostAllocator.Alloc(4)", "HostAllocator.Free()"}));
}

}  // namespace
}  // namespace zel::host
