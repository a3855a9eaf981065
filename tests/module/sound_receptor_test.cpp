#include <gtest/gtest.h>

#include <cstring>

#include <zel/module_interfaces.h>
#include "tests/support/host_streams.h"
#include "tests/support/module_fixture.h"

namespace zel {
namespace {

using SoundReceptorTest = testing::ModuleTest;

// The class's receptor accepts everything and keeps nothing: a push into it
// stores no sound and sees no choice made.
TEST_F(SoundReceptorTest, AcceptsEveryCallAndWritesNothing) {
  auto* receptor = Create<SoundReceptor>(IID_SoundReceptor);
  ASSERT_NE(receptor, nullptr);
  auto source = host.MemoryFile({1, 2, 3});
  auto stream = testing::OpenReadStream(host, source.Get());
  ASSERT_TRUE(stream);
  host.journal.Start();

  EXPECT_EQ(receptor->SetOutputStream(nullptr), Ok);
  EXPECT_EQ(receptor->ReservedOperation(0xFFFFFFFF), Ok);
  EXPECT_EQ(receptor->NegotiateFormat(0, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr), Ok);
  EXPECT_EQ(receptor->SetDescription(nullptr), Ok);
  EXPECT_EQ(receptor->GetBuffer(0, nullptr, nullptr), Ok);
  EXPECT_EQ(receptor->PutBuffer(nullptr, 0), Ok);

  const uint32_t rate = 8000, bits = 16;
  Guid formats[2] = {IID_SoundReader, NativeFileFormat};
  Guid decoders[2] = {IID_SoundWriter, ZelDecoder};
  EXPECT_EQ(receptor->NegotiateFormat(1, &rate, 0, 1, &bits, 2, formats, 2, decoders), Ok);
  EXPECT_EQ(formats[0], IID_SoundReader);
  EXPECT_EQ(formats[1], NativeFileFormat);
  EXPECT_EQ(decoders[0], IID_SoundWriter);
  EXPECT_EQ(decoders[1], ZelDecoder);

  // The stream stays the caller's: the journal, which shows every AddRef and
  // Release of a host object, stays empty.
  EXPECT_EQ(receptor->SetOutputStream(stream.Get()), Ok);

  void* buffer = &buffer;
  uint32_t capacity = 0xC0FFEE;
  EXPECT_EQ(receptor->GetBuffer(4096, &buffer, &capacity), Ok);
  EXPECT_EQ(buffer, &buffer);
  EXPECT_EQ(capacity, 0xC0FFEEu);

  SoundDescription description;
  std::memset(&description, 0x3C, sizeof description);
  SoundDescription before = description;
  EXPECT_EQ(receptor->SetDescription(&description), Ok);
  EXPECT_EQ(0, std::memcmp(&description, &before, sizeof description));

  EXPECT_TRUE(host.journal.Lines().empty()) << host.journal.Text();
  receptor->Release();
}

}  // namespace
}  // namespace zel
