#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/stream_receptor.h"
#include "platform/host/testing/host_test.h"
#include "plugin/module/identifiers.h"

namespace zel::host {
namespace {

// Offers as a reader makes them, answered by each choice.
TEST_F(HostTest, ReceptorsAnswerTheNegotiationAsTold) {
  struct Case {
    Delivery choice;
    Guid format;
    Guid decoder;
  } cases[] = {{Delivery::Plain, NullId, NullId},
               {Delivery::Decoded, NullId, ZelDecoder},
               {Delivery::WholeFile, NativeFileFormat, NullId},
               {Delivery::WholeFileDecoded, NativeFileFormat, ZelDecoder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    Ref<BlockReceptor> block = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, c.choice, 16));
    Ref<StreamReceptor> stream = Ref<StreamReceptor>::Adopt(new StreamReceptor(host, c.choice, 16));
    DescribedReceptor* receptors[] = {block.Get(), stream.Get()};
    for (DescribedReceptor* receptor : receptors) {
      const uint32_t rate = 8000, depth = 16;
      Guid formats[2] = {NullId, NativeFileFormat};
      Guid decoders[2] = {NullId, ZelDecoder};
      ASSERT_EQ(receptor->NegotiateFormat(1, &rate, 0, 1, &depth, 2, formats, 2, decoders), 0u);
      EXPECT_EQ(formats[0], c.format);
      EXPECT_EQ(decoders[0], c.decoder);
    }
    EXPECT_EQ(block->Negotiated().rates, std::vector<uint32_t>({8000}));
    EXPECT_EQ(stream->Negotiated().decoders[1], ZelDecoder);
  }
}

TEST_F(HostTest, BlockReceptorCollectsWhatItIsGiven) {
  Ref<BlockReceptor> receptor = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 4));
  SoundDescription description{};
  description.SampleRate = 22050;
  ASSERT_EQ(receptor->SetDescription(&description), 0u);
  EXPECT_EQ(receptor->Negotiated().description.SampleRate, 22050u);
  for (uint32_t count : {4u, 1u}) {
    void* buffer = nullptr;
    uint32_t capacity = 0;
    ASSERT_EQ(receptor->GetBuffer(100, &buffer, &capacity), 0u);
    ASSERT_EQ(capacity, 4u);
    std::memset(buffer, static_cast<int>(count), capacity);
    ASSERT_EQ(receptor->PutBuffer(buffer, count), 0u);
  }
  EXPECT_EQ(receptor->Bytes(), std::vector<uint8_t>({4, 4, 4, 4, 1}));
  EXPECT_EQ(receptor->Blocks(), std::vector<uint32_t>({4, 1}));
  EXPECT_EQ(receptor->SizeHints(), std::vector<uint32_t>({100, 100}));
}

TEST(BlockReceptorTest, APutBufferOfMoreThanWasLentIsAnError) {
  Host host;
  Ref<BlockReceptor> receptor = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 4));
  void* buffer = nullptr;
  uint32_t capacity = 0;
  receptor->GetBuffer(0, &buffer, &capacity);
  EXPECT_EQ(receptor->PutBuffer(buffer, 5), ErrInvalidArgument);
  EXPECT_FALSE(host.books.Errors().empty());
}

// A sound stream over bytes that ends its last read with ErrEndOfData, as
// the module's stream does, and moves to a frame anchor of 2-byte frames.
class BytesSoundStream final : public SoundStream {
 public:
  explicit BytesSoundStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Result ZEL_CALL QueryInterface(const Guid&, void**) override { return ErrNoInterface; }
  uint32_t ZEL_CALL AddRef() override { return ++references; }
  uint32_t ZEL_CALL Release() override { return --references; }
  Result ZEL_CALL Open(uint32_t, uint32_t) override { return 0; }
  Result ZEL_CALL Close() override { return 0; }
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    size_t left = bytes_.size() - position_;
    uint32_t n = left < count ? static_cast<uint32_t>(left) : count;
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    *read = n;
    return position_ == bytes_.size() ? ErrEndOfData : 0;
  }
  Result ZEL_CALL ReadRaw(void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Write(const void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Tell(uint32_t* position) override {
    *position = static_cast<uint32_t>(position_);
    return 0;
  }
  Result ZEL_CALL Seek(uint32_t position) override {
    position_ = position;
    return 0;
  }
  Result ZEL_CALL GetSize(uint32_t* size) override {
    *size = static_cast<uint32_t>(bytes_.size());
    return 0;
  }
  Result ZEL_CALL Flush() override { return 0; }
  Result ZEL_CALL Control(uint32_t, uint32_t) override { return 0; }
  Result ZEL_CALL SetHostStream(HostStream*) override { return 0; }
  Result ZEL_CALL PrepareDecoder(void*) override { return 0; }
  Result ZEL_CALL GetAnchor(Dictionary** anchor) override {
    *anchor = nullptr;
    return ErrNotSupported;
  }
  Result ZEL_CALL GoToAnchor(Dictionary* anchor) override {
    int32_t frame = 0;
    if (Result r = anchor->Get(kTypeInt32, &frame, 4, "Anchor_FrameStart")) return r;
    position_ = static_cast<size_t>(frame) * 2;
    return 0;
  }
  Result ZEL_CALL GetBufferSize(uint32_t* size) override {
    *size = 65536;
    return 0;
  }

  uint32_t references = 1;

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

TEST_F(HostTest, StreamReceptorReadsTheStreamToItsEnd) {
  std::vector<uint8_t> bytes(10);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  struct Case {
    const char* name;
    int32_t startFrame;  // -1: no anchor
    std::vector<uint32_t> reads;
    size_t first;
  } cases[] = {{"from the start", -1, {4, 4, 2}, 0}, {"from frame 3", 3, {4}, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BytesSoundStream stream(bytes);
    Ref<StreamReceptor> receptor =
        Ref<StreamReceptor>::Adopt(new StreamReceptor(host, Delivery::Plain, 4));
    if (c.startFrame >= 0) receptor->StartAtFrame(c.startFrame);
    EXPECT_EQ(receptor->SetStream(&stream), 0u);
    EXPECT_EQ(receptor->Reads(), c.reads);
    EXPECT_EQ(receptor->Bytes(), std::vector<uint8_t>(bytes.begin() + c.first, bytes.end()));
    EXPECT_EQ(receptor->LastResult(), ErrEndOfData);
    EXPECT_EQ(stream.references, 1u);  // no reference kept
  }
}

}  // namespace
}  // namespace zel::host
