/*
 * Runs the exported factory as a host would, then drives the filter it returns through Begin,
 * Process and Release on fake host objects. The bytes it writes must equal those of a Decoder used
 * directly on the same input.
 */
#include "platform/codec/decoder_factory.h"

#include <gtest/gtest.h>

#include <vector>

#include <zel/host_objects.h>
#include <zel/identifiers.h>
#include "platform/codec/catalogue.h"
#include "platform/codec/decoder.h"
#include "tests/codec/host_fakes.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

using test::FakeDictionary;
using test::FakeOutput;
using test::FakeSource;

// The factory as the host calls it: through the shared library's export.
TEST(CreateDecoder, MakesAWorkingDecoderThroughTheLibrary) {
  // Going through the pointer type also makes the compiler check that the export has the signature
  // a host expects.
  const DecoderFactory factory = &CreateDecoder;
  void* object = nullptr;
  ASSERT_EQ(factory(&IID_SoundStreamFilter, &object), Ok);
  auto* filter = static_cast<SoundStreamFilter*>(object);

  const std::vector<uint8_t> bytes = test::RandomBytes(31, 5001);
  FakeDictionary properties;
  FakeSource source(bytes);
  FakeOutput output;
  test::PutBlock(properties, 2000, 1, kCodecIdZelSpeech);
  ASSERT_EQ(filter->Begin(&source, &output, &properties), Ok);
  // The two blocks add up to the 5001 source bytes. The second is odd in size and has to carry on
  // from the first to match the single decode below.
  for (uint32_t size : {2000u, 3001u}) {
    properties.Set("SoundStreamFilter_iSize", size);
    ASSERT_EQ(filter->Process(&source, &output), Ok);
  }
  // One reference is the test's own and one is the filter's, held since Begin and given back when
  // the filter goes.
  EXPECT_EQ(properties.References(), 2u);
  EXPECT_EQ(filter->Release(), 0u);
  EXPECT_EQ(properties.References(), 1u);

  Decoder decoder(CodecKind::ZelSpeech);
  std::vector<uint8_t> expected(2 * decoder.MaxSamples(bytes.size()));
  expected.resize(decoder.DecodeBytes(bytes.data(), bytes.size(), expected.data(), ByteOrder::BigEndian));
  EXPECT_EQ(output.Bytes(), expected);
}

TEST(CreateDecoder, RefusesOtherInterfaces) {
  for (const Guid* id : {&IID_SoundStream, &ZelDecoder, &NullId, static_cast<const Guid*>(nullptr)}) {
    // It starts non-null, so the check for null below proves that a refusal clears it.
    void* object = &object;
    EXPECT_EQ(CreateDecoder(id, &object), ErrNoInterface);
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_EQ(CreateDecoder(&IID_SoundStreamFilter, nullptr), ErrNoInterface);
}

}  // namespace
}  // namespace zel::codec
