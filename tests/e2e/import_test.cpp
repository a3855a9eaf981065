// The built module, loaded as a host loads it, imports the bundled samples
// and files of other layouts from disk through both kinds of host receptor,
// in buffers and reads of many sizes, plain, decoded and as the whole file.
// What it delivers is compared with what the codec library and the files
// themselves say, never with another delivery alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "tests/e2e/loaded_module.h"
#include "tests/e2e/sound_files.h"

namespace zel::e2e {
namespace {

using host::Delivery;

// Plain and whole-file reads split anywhere, odd sizes included; 1 byte would
// hold no 16-bit sample at all.
const uint32_t kPlainSizes[] = {2, 333, 4096, 65536, 1u << 20};
// A decoded read shorter than the codec's block size (at most 5 here) decodes
// nothing by design, so the least size is just above that.
const uint32_t kDecodedSizes[] = {6, 333, 4096, 65537, 1u << 20};

std::string Label(const SoundFile& file, const char* receptor, uint32_t size) {
  return file.name + " through a " + receptor + " receptor, " + std::to_string(size) + " bytes";
}

bool IsPcm(const SoundFile& file) {
  return file.kind == codec::CodecKind::Pcm8 || file.kind == codec::CodecKind::Pcm16;
}

// Host-form samples back in the file's form.
Bytes FileForm(const SoundFile& file, Bytes bytes) {
  if (file.wave.format.bitsPerSample != 8) return Swapped(std::move(bytes));
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(b + 128);
  return bytes;
}

class ImportTest : public LoadedModuleTest {
 protected:
  std::vector<SoundFile> Files() {
    std::vector<SoundFile> files = Samples();
    for (SoundFile& made : MadeFiles(folder.Path())) files.push_back(std::move(made));
    return files;
  }

  // Every delivery of the file in the choice and sizes equals expected, block
  // by block and read by read alike, and so equals every other.
  void ExpectEveryDelivery(const SoundFile& file, Delivery choice, const uint32_t (&sizes)[5],
                           const Bytes& expected) {
    for (uint32_t size : sizes) {
      const Delivered blocks = ThroughBlocks(file.path, choice, size);
      EXPECT_EQ(blocks.result, Ok) << Label(file, "block", size);
      EXPECT_TRUE(SameBytes(blocks.bytes, expected)) << Label(file, "block", size);
      for (uint32_t count : blocks.counts) ASSERT_LE(count, size) << Label(file, "block", size);

      const Delivered stream = ThroughStream(file.path, choice, size);
      EXPECT_EQ(stream.result, Ok) << Label(file, "stream", size);
      EXPECT_EQ(stream.streams, 1u) << Label(file, "stream", size);
      EXPECT_EQ(stream.lastRead, ErrEndOfData) << Label(file, "stream", size);
      EXPECT_TRUE(SameBytes(stream.bytes, expected)) << Label(file, "stream", size);
    }
  }

  ScratchFolder folder;
};

TEST_F(ImportTest, DecodedSoundIsTheCodecLibrarysDecodeOfTheData) {
  for (const SoundFile& file : Files()) {
    const Bytes expected = LibraryDecode(file);
    ASSERT_FALSE(expected.empty()) << file.name;
    ExpectEveryDelivery(file, Delivery::Decoded, kDecodedSizes, expected);
  }
}

TEST_F(ImportTest, PlainPcmIsTheDataInTheHostsSampleForm) {
  size_t files = 0;
  for (const SoundFile& file : Files()) {
    if (!IsPcm(file)) continue;
    ++files;
    const Bytes hostForm = HostForm(file);
    ExpectEveryDelivery(file, Delivery::Plain, kPlainSizes, hostForm);
    // Turned back, the samples are the file's bytes as stored.
    const Delivered blocks = ThroughBlocks(file.path, Delivery::Plain, 4096);
    EXPECT_TRUE(SameBytes(FileForm(file, blocks.bytes), file.wave.data)) << file.name;
  }
  EXPECT_GE(files, 5u) << "PCM files in 8 and 16 bits, mono and stereo";
}

TEST_F(ImportTest, WholeFileDeliveryIsTheFileAsStored) {
  for (const SoundFile& file : Files()) ExpectEveryDelivery(file, Delivery::WholeFile, kPlainSizes, file.bytes);
}

// Host streams as real ones may behave: reads capped at a chunk size, a
// decode buffer that does not grow, a buffer read that brings nothing. The
// sound is still the library's decode and the file's samples, through both
// receptors; or the import fails, never success with sound missing.
TEST_F(ImportTest, HostStreamsThatReadShortOrCannotGrowDeliverTheSameSound) {
  struct Case {
    const char* name;
    void (*plan)(host::FaultPlan&);
  } const cases[] = {
      {"buffer reads of 3 bytes", [](host::FaultPlan& f) { f.CapReads("HandleStream.Read", 3); }},
      {"file reads of 333 bytes", [](host::FaultPlan& f) { f.CapReads("HostStream.Read", 333); }},
      {"decode buffers of fixed size", [](host::FaultPlan& f) { f.FixHandleCapacity(); }},
  };
  const std::vector<SoundFile> files = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.faults.Clear();
    c.plan(host.faults);
    for (const SoundFile& file : files) {
      ExpectEveryDelivery(file, Delivery::Decoded, kDecodedSizes, LibraryDecode(file));
      if (IsPcm(file)) ExpectEveryDelivery(file, Delivery::Plain, kPlainSizes, HostForm(file));
    }
  }
  host.faults.Clear();

  // A buffer read that gives nothing after the decoder took the block's
  // input: that block's sound cannot be had again, and the import says so.
  const SoundFile& file = files.front();
  for (bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "blocks");
    host.faults.Clear();
    host.faults.EmptyNth("HandleStream.Read", 3);
    const Delivered d = stream ? ThroughStream(file.path, Delivery::Decoded, 4096)
                               : ThroughBlocks(file.path, Delivery::Decoded, 4096);
    EXPECT_EQ(d.result, ErrNotReady) << file.name;
  }
  host.faults.Clear();
}

TEST_F(ImportTest, ReceptorsAreOfferedAndToldWhatTheFileHolds) {
  struct Way {
    Delivery choice;
    bool wholeFile;
    Guid format;
    Guid decoder;
  } const ways[] = {
      {Delivery::Plain, false, NullId, NullId},
      {Delivery::Decoded, false, NullId, ZelDecoder},
      {Delivery::WholeFile, true, NativeFileFormat, NullId},
  };
  for (const SoundFile& file : Files()) {
    const codec::WaveFormat& f = file.wave.format;
    const auto dataSize = static_cast<uint32_t>(file.wave.data.size());
    for (const Way& way : ways) {
      for (bool stream : {false, true}) {
        SCOPED_TRACE(file.name + (stream ? " to a stream receptor" : " to a block receptor") +
                     (way.wholeFile ? ", whole file" : "") +
                     (way.decoder == ZelDecoder ? ", decoded" : ""));
        const Delivered d = stream ? ThroughStream(file.path, way.choice, 4096)
                                   : ThroughBlocks(file.path, way.choice, 4096);
        const host::Negotiation& n = d.negotiation;
        ASSERT_TRUE(n.negotiated && n.described);
        EXPECT_EQ(n.rates, std::vector<uint32_t>{f.sampleRate});
        EXPECT_EQ(n.depths, std::vector<uint32_t>{f.bitsPerSample});
        ASSERT_EQ(n.formats.size(), 2u);
        EXPECT_TRUE(n.formats[0] == NullId && n.formats[1] == NativeFileFormat);
        ASSERT_EQ(n.decoders.size(), 2u);
        EXPECT_TRUE(n.decoders[0] == NullId && n.decoders[1] == ZelDecoder);

        const SoundDescription& s = n.description;
        const uint32_t start = way.wholeFile ? static_cast<uint32_t>(file.dataPosition) : 0u;
        EXPECT_EQ(uint32_t{s.DataPosition}, start);
        EXPECT_EQ(uint32_t{s.StartPosition}, start);
        EXPECT_EQ(uint32_t{s.DataSize}, dataSize);
        EXPECT_EQ(uint32_t{s.EndPosition}, start + dataSize);
        EXPECT_EQ(uint32_t{s.SampleRate}, f.sampleRate);
        EXPECT_EQ(uint32_t{s.AvgBytesPerSec}, f.avgBytesPerSec);
        EXPECT_EQ(uint32_t{s.Channels}, f.channels);
        EXPECT_EQ(uint32_t{s.BitsPerSample}, f.bitsPerSample);
        const uint64_t frames = uint64_t{dataSize} * 8 / (uint32_t{f.channels} * f.bitsPerSample);
        EXPECT_EQ(int64_t{int32_t{s.FrameCount}}, static_cast<int64_t>(frames));
        EXPECT_EQ(int32_t{s.EndFrame}, int32_t{s.FrameCount});
        EXPECT_TRUE(s.DataFormatId == way.format);
        EXPECT_TRUE(s.DecoderClassId == way.decoder);
      }
    }
  }
}

TEST_F(ImportTest, OneReaderImportsFileAfterFileAndEachAgainFromItsStart) {
  const std::vector<SoundFile> files = Files();
  host::InstanceRef instance = NewInstance();
  ASSERT_TRUE(instance);
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  ASSERT_TRUE(reader);
  auto blocks = host::Ref<host::BlockReceptor>::Adopt(
      new host::BlockReceptor(host, Delivery::Decoded, 4096));
  auto stream = host::Ref<host::StreamReceptor>::Adopt(
      new host::StreamReceptor(host, Delivery::Decoded, 1000));
  for (const SoundFile& file : files) {
    SCOPED_TRACE(file.name);
    const Bytes expected = LibraryDecode(file);
    auto source = host.FileAt(file.path.string());
    ASSERT_EQ(reader->SetSource(source.Get()), Ok);
    for (int pass = 0; pass < 2; ++pass) {
      blocks->Clear();
      Result r;
      while ((r = reader->Push(blocks.Get(), IID_SoundReceptor)) == ErrMoreData) {
      }
      EXPECT_EQ(r, Ok) << "pass " << pass;
      EXPECT_TRUE(SameBytes(blocks->Bytes(), expected)) << "pass " << pass;
    }
    stream->Clear();
    EXPECT_EQ(reader->Push(stream.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_TRUE(SameBytes(stream->Bytes(), expected));
  }
  ASSERT_EQ(reader->SetSource(nullptr), Ok);
}

TEST_F(ImportTest, ShutdownUnbindsTheCodecLibraryAndTheNextImportBindsItAgain) {
  const SoundFile file = Samples().front();
  const Bytes expected = LibraryDecode(file);
  EXPECT_EQ(Bindings(), 0u) << "loading and registering bind nothing";

  EXPECT_TRUE(SameBytes(ThroughBlocks(file.path, Delivery::Decoded, 4096).bytes, expected));
  EXPECT_EQ(Bindings(), 1u);
  // Bound for the module, not for an instance: another instance binds nothing.
  EXPECT_TRUE(SameBytes(ThroughStream(file.path, Delivery::Decoded, 4096).bytes, expected));
  EXPECT_EQ(Bindings(), 1u);

  EXPECT_EQ(Shutdown(), Ok);
  EXPECT_EQ(Shutdown(), Ok) << "nothing is bound any more";
  EXPECT_EQ(Bindings(), 1u);

  EXPECT_TRUE(SameBytes(ThroughBlocks(file.path, Delivery::Decoded, 4096).bytes, expected));
  EXPECT_EQ(Bindings(), 2u);
}

TEST_F(ImportTest, TheModuleCanUnloadOnlyOnceEveryObjectIsBack) {
  const SoundFile file = Samples().front();
  host::InstanceRef instance = NewInstance();
  ASSERT_TRUE(instance);
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  ASSERT_TRUE(reader);
  auto source = host.FileAt(file.path.string());
  auto receptor = host::Ref<host::BlockReceptor>::Adopt(
      new host::BlockReceptor(host, Delivery::Decoded, 4096));
  ASSERT_EQ(reader->SetSource(source.Get()), Ok);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundReceptor), ErrMoreData);
  EXPECT_NE(module->CanUnloadNow(), Ok) << "in the middle of a delivery";
  Result r;
  while ((r = reader->Push(receptor.Get(), IID_SoundReceptor)) == ErrMoreData) {
  }
  ASSERT_EQ(r, Ok);
  EXPECT_NE(module->CanUnloadNow(), Ok) << "the reader is still held";
  reader.Reset();
  EXPECT_EQ(module->CanUnloadNow(), Ok);
}

}  // namespace
}  // namespace zel::e2e
