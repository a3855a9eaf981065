#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include <zel/module_interfaces.h>
#include "tests/stream/test_decoder.h"
#include "tests/support/module_fixture.h"

namespace zel::testing {

// A SoundStream object of the instance, with the instance's import state set
// by hand as a header step would leave it.
class SoundStreamTest : public ModuleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  struct Layout {
    uint32_t dataPosition = 46;
    uint32_t dataSize = 100;
    uint32_t bits = 16;
    uint32_t channels = 1;
    uint32_t flags = 0;
    uint32_t rate = 8000;
    uint32_t avgBytesPerSec = 16000;
    uint32_t codecId = 0x34505A53;
    uint32_t codecBlockSize = 3;
    bool decoderClass = false;
  };
  void Describe(const Layout& layout);

  // An unopened host stream on a file of these bytes, attached to the
  // sound stream; the fixture keeps a reference of its own in file.
  HostStream* Attach(std::vector<uint8_t> bytes);
  // The same on a memory target, for writes; its bytes are in Target().
  HostStream* AttachTarget();
  std::vector<uint8_t> Target() const;

  // Registers TestDecoder as the decoder class.
  void UseTestDecoder();
  DecoderLog decoders;

  // What follows the data in the files the fixtures make: a read that runs
  // past the data shows as bytes that are not sound.
  static constexpr uint32_t kBytesAfterTheData = 64;

  // Attaches, opens and prepares for decoded reads of data bytes behind a
  // 46-byte header, with kBytesAfterTheData after them.
  void PrepareDecoded(const std::vector<uint8_t>& data, uint32_t codecBlockSize = 3);

  // Read through the stream: the result, the count delivered and the bytes.
  struct ReadOutcome {
    Result result;
    uint32_t delivered;
    std::vector<uint8_t> bytes;
  };
  ReadOutcome ReadOnce(uint32_t count);

  host::Ref<SoundStream> stream;
  host::Ref<HostStream> file;

 private:
  host::Ref<host::FileSource> source_;
};

// A file of n counting bytes (1, 2, 3, ...), the first 46 a stand-in header.
std::vector<uint8_t> CountingFile(size_t n);

}  // namespace zel::testing
