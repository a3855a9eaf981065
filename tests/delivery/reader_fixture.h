#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include "platform/host/stream_receptor.h"
#include "tests/import/import_fixture.h"
#include "tests/stream/test_decoder.h"

namespace zel::testing {

// The instance's reader against the codec library double, which takes every
// file for its one codec (block size 5), and the test decoder class, which
// doubles each byte.
class ReaderTest : public ImportTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Attaches a file of these bytes as the reader's source.
  void Attach(std::vector<uint8_t> bytes);
  host::Ref<host::BlockReceptor> Block(host::Delivery choice, uint32_t bufferSize);
  host::Ref<host::StreamReceptor> Streamed(host::Delivery choice, uint32_t readSize);

  // Push until it answers anything but ErrMoreData (at most limit times);
  // every answer in order.
  std::vector<Result> PushAll(Unknown* receptor, const Guid& kind, size_t limit = 100000);

  host::Ref<SoundReader> reader;
  DecoderLog decoders;
  host::Ref<host::FileSource> source;
};

// A canonical file of 16-bit mono samples at 8000 Hz around these data bytes,
// with a chunk after them.
std::vector<uint8_t> FileOf(const std::vector<uint8_t>& data, uint16_t bits = 16);
// n bytes that differ from their neighbours.
std::vector<uint8_t> Pattern(size_t n);
// The 16-bit samples of data in the host's byte order.
std::vector<uint8_t> Swapped(std::vector<uint8_t> data);
// What the test decoder makes of data.
std::vector<uint8_t> Doubled(const std::vector<uint8_t>& data);

}  // namespace zel::testing
