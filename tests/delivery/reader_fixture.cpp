/*
 * Gives each test a fresh reader with the test decoder and the module's classes registered, and
 * builds the files and expected bytes the tests compare. A test attaches a file, which stays in
 * source, makes a receptor, then pushes once or through PushAll. Swapped and Doubled turn a file's
 * data into what plain and decoded delivery should yield.
 */
#include "reader_fixture.h"

#include "tests/support/riff_builder.h"

namespace zel::testing {

void ReaderTest::SetUp() {
  ImportTest::SetUp();
  reader = host::Ref<SoundReader>::Adopt(Create<SoundReader>(IID_SoundReader));
  ASSERT_TRUE(reader);
  RegisterTestDecoder(host, decoders);
  // The format name the reader looks up exists once the class is registered.
  auto* registration = Create<ClassRegistration>(IID_ClassRegistration);
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(registration->Register(host.Registry(), 0), Ok);
  // Held as a raw pointer, unlike the reader, so it is released by hand.
  registration->Release();
}

void ReaderTest::TearDown() {
  // The reader has its own reference to the source, so it lets go first, and both are gone before
  // the base fixture is torn down.
  reader.Reset();
  source.Reset();
  ImportTest::TearDown();
}

void ReaderTest::Attach(std::vector<uint8_t> bytes) {
  source = host.MemoryFile(std::move(bytes));
  ASSERT_EQ(reader->SetSource(source.Get()), Ok);
}

host::Ref<host::BlockReceptor> ReaderTest::Block(host::Delivery choice, uint32_t bufferSize) {
  return host::Ref<host::BlockReceptor>::Adopt(new host::BlockReceptor(host, choice, bufferSize));
}

host::Ref<host::StreamReceptor> ReaderTest::Streamed(host::Delivery choice, uint32_t readSize) {
  return host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(host, choice, readSize));
}

std::vector<Result> ReaderTest::PushAll(Unknown* receptor, const Guid& kind, size_t limit) {
  std::vector<Result> results;
  // Pushes before testing, so back() has an element even when limit is 0.
  do {
    results.push_back(reader->Push(receptor, kind));
  } while (results.back() == ErrMoreData && results.size() < limit);
  return results;
}

std::vector<uint8_t> FileOf(const std::vector<uint8_t>& data, uint16_t bits) {
  RiffBuilder::Format format;
  format.bits = bits;
  format.blockAlign = static_cast<uint16_t>(bits / 8);
  format.avgBytesPerSec = 8000u * (bits / 8);
  // A chunk after the data, as many files have: a read that runs past the
  // data shows as bytes that are not sound.
  auto file = CanonicalFile(format, data);
  const auto after = RiffBuilder().Chunk("LIST", 24, 24).Bytes();
  file.insert(file.end(), after.begin(), after.end());
  return file;
}

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // 37 is odd, so values repeat only after 256 bytes: 11, 48, 85 and so on.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

std::vector<uint8_t> Swapped(std::vector<uint8_t> data) {
  // An odd last byte stays put: 1 2 3 becomes 2 1 3.
  for (size_t i = 0; i + 1 < data.size(); i += 2) std::swap(data[i], data[i + 1]);
  return data;
}

std::vector<uint8_t> Doubled(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  for (uint8_t b : data) out.insert(out.end(), 2, b);
  return out;
}

}  // namespace zel::testing
