/*
 * Sets up a SoundStream on a live module instance and gives the tests the means to feed it.
 * Describe fills the instance record by hand, Attach and AttachTarget put a host stream on memory
 * behind the sound stream, and PrepareDecoded chains these with the test decoder up to the first
 * decoded read. The memory source, the host stream and the sound stream are members, so they last
 * until TearDown.
 */
#include "stream_fixture.h"

#include <algorithm>

#include "platform/host/host.h"
#include <zel/identifiers.h>

namespace zel::testing {

void SoundStreamTest::SetUp() {
  ModuleTest::SetUp();
  stream = host::Ref<SoundStream>::Adopt(Create<SoundStream>(IID_SoundStream));
  ASSERT_TRUE(stream);
}

// The references go before the base class releases the instance and checks the books; one still
// held would count as a leak.
void SoundStreamTest::TearDown() {
  stream.Reset();
  file.Reset();
  source_.Reset();
  ModuleTest::TearDown();
}

void SoundStreamTest::Describe(const Layout& layout) {
  InstanceRecord* r = Record();
  SoundDescription& d = r->Description;
  d.BitsPerSample = layout.bits;
  d.Channels = layout.channels;
  d.SampleRate = layout.rate;
  d.AvgBytesPerSec = layout.avgBytesPerSec;
  // Whole bytes only: 16-bit mono gives 2, while 4-bit mono gives 4 / 8 = 0.
  d.BytesPerFrame = static_cast<int32_t>(layout.channels * layout.bits / 8);
  d.DecoderClassId = layout.decoderClass ? ZelDecoder : NullId;
  r->SavedDataPosition = layout.dataPosition;
  r->SavedDataSize = layout.dataSize;
  r->DeliveryFlags = layout.flags;
  r->CodecId = layout.codecId;
  r->CodecBlockSize = layout.codecBlockSize;
}

// The pointer returned is borrowed from file and needs a reference of its own to outlast the next
// Attach. Failures are EXPECTs because ASSERT macros need a function returning void.
HostStream* SoundStreamTest::Attach(std::vector<uint8_t> bytes) {
  source_ = host.MemoryFile(std::move(bytes));
  host::Ref<FileService> files;
  FileFormatSpec formatSpec{};
  EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()),
            Ok);
  EXPECT_EQ(files->OpenReadStream(source_.Get(), &formatSpec, file.Put()), Ok);
  EXPECT_EQ(stream->SetHostStream(file.Get()), Ok);
  return file.Get();
}

HostStream* SoundStreamTest::AttachTarget() {
  source_ = host.MemoryTarget();
  host::Ref<FileService> files;
  EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()),
            Ok);
  EXPECT_EQ(files->OpenWriteStream(source_.Get(), file.Put()), Ok);
  EXPECT_EQ(stream->SetHostStream(file.Get()), Ok);
  return file.Get();
}

std::vector<uint8_t> SoundStreamTest::Target() const { return source_->Bytes(); }

void SoundStreamTest::UseTestDecoder() { RegisterTestDecoder(host, decoders); }

void SoundStreamTest::PrepareDecoded(const std::vector<uint8_t>& data, uint32_t codecBlockSize) {
  Layout layout;
  layout.dataSize = static_cast<uint32_t>(data.size());
  layout.bits = 4;
  layout.flags = DeliverDecoded;
  layout.codecBlockSize = codecBlockSize;
  layout.decoderClass = true;
  Describe(layout);
  UseTestDecoder();
  // 100 data bytes make a file of 46 + 100 + 64 = 210, with 0x11 on both sides of the data.
  std::vector<uint8_t> bytes(46 + data.size() + kBytesAfterTheData, 0x11);
  std::copy(data.begin(), data.end(), bytes.begin() + 46);
  Attach(std::move(bytes));
  ASSERT_EQ(stream->Open(0, 2), Ok);
  ASSERT_EQ(stream->Seek(0), Ok);
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
}

SoundStreamTest::ReadOutcome SoundStreamTest::ReadOnce(uint32_t count) {
  // The odd start values show what Read left untouched. The resize is guarded so that a count
  // never written, still 0xDEADBEEF, does not ask for gigabytes.
  ReadOutcome outcome{Ok, 0xDEADBEEF, std::vector<uint8_t>(count, 0xCC)};
  outcome.result = stream->Read(outcome.bytes.data(), count, &outcome.delivered);
  if (outcome.delivered <= count) outcome.bytes.resize(outcome.delivered);
  return outcome;
}

std::vector<uint8_t> CountingFile(size_t n) {
  std::vector<uint8_t> bytes(n);
  // The value wraps at a byte: index 254 holds 255, index 255 holds 0 and index 256 holds 1 again.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

}  // namespace zel::testing
