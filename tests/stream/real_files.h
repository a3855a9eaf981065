#pragma once

// Real files for the tests that run the reader and the sound stream with the
// real codec library and its decoder class: the bundled samples, files built
// around noise, and what the library's own decoder makes of their data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "tests/import/import_fixture.h"

namespace zel::testing {

using Bytes = std::vector<uint8_t>;

struct TestFile {
  std::string name;
  Bytes bytes;
  codec::CodecKind kind;
  size_t dataPosition;
  size_t dataSize;
};

Bytes Noise(size_t n);
// A canonical file of the codec's format around size bytes of noise.
TestFile Built(const std::string& name, codec::CodecKind kind, uint16_t tag, uint16_t channels,
               uint16_t bits, size_t size);
// A file of samples/, with its data chunk found.
TestFile Sample(const std::string& name, codec::CodecKind kind);
// The samples and a built file of every codec and layout.
std::vector<TestFile> Files();
Bytes LibraryDecode(const TestFile& f);
// The file's data chunk as a plain delivery gives it.
Bytes PlainForm(const TestFile& f, uint16_t bits);

// The instance's header step with the real library, its decoder class
// registered and the class registered.
class RealDecodeTest : public HeaderStepTest {
 protected:
  void SetUp() override;
};

}  // namespace zel::testing
