/*
 * Checks the two receptors that take sound from a reader. The block receptor lends a buffer with
 * GetBuffer and collects it with PutBuffer, while the stream receptor is handed a stream and does
 * all its reading inside SetStream. Both negotiate through DescribedReceptor, which writes the
 * chosen format and decoder into the reader's own arrays.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/stream_receptor.h"
#include "platform/host/testing/host_test.h"
#include "tests/host/bytes_sound_stream.h"
#include <zel/identifiers.h>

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
      // The offers are built anew for each receptor, because the answer is written over the first
      // element of each array.
      Guid formats[2] = {NullId, NativeFileFormat};
      Guid decoders[2] = {NullId, ZelDecoder};
      ASSERT_EQ(receptor->NegotiateFormat(1, &rate, 0, 1, &depth, 2, formats, 2, decoders), 0u);
      EXPECT_EQ(formats[0], c.format);
      EXPECT_EQ(decoders[0], c.decoder);
    }
    EXPECT_EQ(block->Negotiated().rates, std::vector<uint32_t>({8000}));
    // The record holds the offered decoders by position, so the second offer is there whichever
    // choice was told.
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
    // The 100 is a hint that gets recorded; the capacity stays at the 4 bytes given at
    // construction.
    ASSERT_EQ(receptor->GetBuffer(100, &buffer, &capacity), 0u);
    ASSERT_EQ(capacity, 4u);
    // The whole buffer is filled, but the second round puts back only 1 byte of its 4, so a single
    // 1 follows the four 4s.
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
  // Five bytes are claimed for a buffer of four. The mistake is both answered with an error and
  // noted in the books, which is why this test has a host of its own.
  EXPECT_EQ(receptor->PutBuffer(buffer, 5), ErrInvalidArgument);
  EXPECT_FALSE(host.books.Errors().empty());
}


TEST_F(HostTest, StreamReceptorReadsTheStreamToItsEnd) {
  std::vector<uint8_t> bytes(10);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  // A frame is 2 bytes here: starting at frame 3 skips 6 of the 10 bytes and leaves one read of 4.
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
    // The end of the data is a normal finish: SetStream answers 0 although the last read's result,
    // kept in LastResult, is ErrEndOfData.
    EXPECT_EQ(receptor->SetStream(&stream), 0u);
    EXPECT_EQ(receptor->Reads(), c.reads);
    EXPECT_EQ(receptor->Bytes(), std::vector<uint8_t>(bytes.begin() + c.first, bytes.end()));
    EXPECT_EQ(receptor->LastResult(), ErrEndOfData);
    // The stream lives on the test's stack, so a reference kept by the receptor would outlast it.
    EXPECT_EQ(stream.references, 1u);  // no reference kept
  }
}

}  // namespace
}  // namespace zel::host
