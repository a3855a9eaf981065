/*
 * Hands IdentifyFile the first 512 bytes of wave files and checks which codec it names or that it
 * refuses. The fixture opens a library session for each test, and its handle goes into every
 * request. Identify builds a request around a head, makes the call and returns the status with the
 * codec identifier. The tests go from good formats through unsupported ones, odd chunk layouts and
 * random bytes to requests with one bad field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/zel_file.h"
#include "tests/codec/library_session.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

using test::HeadOf;
using test::LibrarySession;
using test::StatusOf;

class IdentifyFileTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no request is made with the
  // handle of a session that didn't start.
  void SetUp() override { ASSERT_EQ(session_.Status(), 0); }

  // The request points at the head and doesn't copy it, so the vector must outlive the request.
  // Clearing it first leaves no field with a stray value.
  IdentifyRequest Request(const std::vector<uint8_t>& head) const {
    IdentifyRequest request;
    std::memset(&request, 0, sizeof request);
    request.Size = kIdentifyRequestSize;
    request.LibraryHandle = session_.Handle();
    request.Version = kIdentifyRequestVersion;
    request.Head.Set(head.data());
    return request;
  }

  // The status, and the identifier when the status is 0. The head is heap
  // memory of exactly 512 bytes, so a read past it is caught by the sanitizer.
  std::pair<uint16_t, uint32_t> Identify(const std::vector<uint8_t>& head) const {
    EXPECT_EQ(head.size(), kHeadBufferSize);
    const IdentifyRequest request = Request(head);
    IdentifyResult result;
    std::memset(&result, 0, sizeof result);
    const uint16_t status = StatusOf(IdentifyFile(&request, &result));
    return {status, result.CodecId};
  }

  LibrarySession session_;
};

// Only the tag, the channels and the bits vary; the other fields are the same in every case, so
// they can't explain why one is refused and another is not.
WaveFormat Format(uint16_t tag, uint16_t channels, uint16_t bits) {
  return WaveFormat{tag, channels, 8000, 8000, 1, bits, {}};
}

TEST_F(IdentifyFileTest, NamesTheCodecOfEveryCatalogueEntry) {
  for (const CatalogueEntry& entry : Catalogue()) {
    const auto [status, codecId] = Identify(HeadOf(ZelFormat(entry, 22050)));
    EXPECT_EQ(status, 0) << entry.name << " " << entry.channels;
    EXPECT_EQ(codecId, entry.codecId) << entry.name;
  }
}

TEST_F(IdentifyFileTest, RefusesCodingsItCannotDecode) {
  struct Case {
    const char* what;
    WaveFormat format;
  };
  const Case cases[] = {
      {"blocked IMA ADPCM", Format(0x11, 1, 4)},
      {"GSM 6.10", Format(0x31, 1, 0)},
      {"MS ADPCM", Format(2, 1, 4)},
      {"stereo speech codec", Format(kFormatTagZelSpeech, 2, 4)},
      {"speech codec at 8 bits", Format(kFormatTagZelSpeech, 1, 8)},
      {"24-bit PCM", Format(kFormatTagPcm, 1, 24)},
      {"12-bit PCM", Format(kFormatTagPcm, 1, 12)},
      {"PCM with 3 channels", Format(kFormatTagPcm, 3, 16)},
      {"PCM with no channels", Format(kFormatTagPcm, 0, 16)},
      {"16-bit A-law", Format(kFormatTagALaw, 1, 16)},
      {"extensible", Format(0xFFFE, 1, 16)},
      {"IEEE float", Format(3, 1, 32)},
  };
  // Any non-zero status counts as a refusal; the exact code is not checked.
  for (const Case& c : cases) EXPECT_NE(Identify(HeadOf(c.format)).first, 0) << c.what;
}

std::vector<uint8_t> SpeechFile() {
  // With 600 data bytes the file is longer than the head, so the head ends inside the data, as it
  // does for most real files.
  return SerializeWave(ZelFormat(*FindByName("ima", 1), 8000), std::vector<uint8_t>(600, 0x11));
}

// The text is a string_view so that a patch can hold zero bytes, as the sizes do; those callers
// give the length. In the plain file the fmt chunk has its name at 12, its size at 16 and its body
// at 20.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::string_view text) {
  // A patch never grows the file; std::copy keeps GCC's bounds check quiet.
  if (at + text.size() <= bytes.size())
    std::copy(text.begin(), text.end(), bytes.begin() + at);
  else
    ADD_FAILURE() << "a patch past the end of the file";
  return bytes;
}

// The chunk goes in at offset 12, right after WAVE. Its header states size while stored bytes
// really follow, so the two can differ: a size of 3 with 4 stored is an odd chunk with its pad
// byte. The size in the RIFF header is left as it was.
std::vector<uint8_t> WithChunkBefore(std::vector<uint8_t> file, uint32_t size, size_t stored) {
  std::vector<uint8_t> chunk = {'L', 'I', 'S', 'T', static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
  chunk.resize(8 + stored, 0);
  file.insert(file.begin() + 12, chunk.begin(), chunk.end());
  return file;
}

TEST_F(IdentifyFileTest, WalksTheChunksOfTheHead) {
  const uint32_t speech = kCodecIdZelSpeech;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool recognised;
  };
  const std::vector<uint8_t> file = SpeechFile();
  // The sums put fmt against the end of the head. With 468 bytes stored its header is at 12 + 8 +
  // 468 = 488 and its body runs from 496 to 512, which just fits; one byte more cuts it. A stated
  // size of 467 reaches the same place through its pad byte. For 0xFFFFFFFF nothing is stored, so
  // fmt really is at 20: a walk in 32 bits that adds the pad byte would wrap round to 20 and
  // wrongly find it.
  const Case cases[] = {
      {"canonical", file, true},
      {"a chunk before fmt", WithChunkBefore(file, 100, 100), true},
      {"an odd chunk, no pad byte", WithChunkBefore(file, 7, 7), true},
      {"an odd chunk and its pad byte", WithChunkBefore(file, 3, 4), true},
      {"a padded odd chunk ending the head at fmt's end",
       WithChunkBefore(file, 512 - 12 - 8 - 8 - 16 - 1, 512 - 12 - 8 - 8 - 16), true},
      {"fmt ending exactly at the head's end", WithChunkBefore(file, 512 - 12 - 8 - 8 - 16, 512 - 12 - 8 - 8 - 16), true},
      {"fmt cut by the head's end", WithChunkBefore(file, 512 - 12 - 8 - 8 - 15, 512 - 12 - 8 - 8 - 15), false},
      {"fmt beyond the head", WithChunkBefore(file, 600, 600), false},
      {"chunk size past 4 GiB", WithChunkBefore(file, 0xFFFFFFFF, 0), false},
      {"not RIFF", Patched(file, 0, "RIFX"), false},
      {"not WAVE", Patched(file, 8, "AVI "), false},
      {"no fmt", Patched(file, 12, "fmx "), false},
      {"fmt of 15 bytes", Patched(file, 16, std::string_view("\x0F\0\0\0", 4)), false},
      {"fmt of 16 bytes", Patched(file, 16, std::string_view("\x10\0\0\0", 4)), true},
      {"a file of 20 bytes", std::vector<uint8_t>(file.begin(), file.begin() + 20), false},
      {"all zero", {}, false},
  };
  for (const Case& c : cases) {
    const auto [status, codecId] = Identify(HeadOf(c.file));
    EXPECT_EQ(status == 0, c.recognised) << c.what;
    // A refused head has no identifier worth comparing.
    if (c.recognised) {
      EXPECT_EQ(codecId, speech) << c.what;
    }
  }
}

TEST_F(IdentifyFileTest, GarbageIsRefusedOrNamesACatalogueCodec) {
  for (uint32_t seed = 0; seed < 2000; ++seed) {
    std::vector<uint8_t> head = test::RandomBytes(seed, kHeadBufferSize);
    // Odd seeds get a real start of 13 to 35 bytes, so the walk passes the RIFF and WAVE checks
    // and meets random bytes somewhere in the fmt chunk. The longest start lacks only the last
    // byte of its 16-byte body. Even seeds stay random throughout.
    if (seed % 2) std::memcpy(head.data(), SpeechFile().data(), 12 + seed % 24);
    const auto [status, codecId] = Identify(head);
    // Random bytes may happen to form a good format, so success is allowed as long as the codec is
    // one the catalogue knows.
    if (status == 0) {
      EXPECT_NE(FindById(codecId), nullptr) << seed;
    }
  }
}

TEST_F(IdentifyFileTest, ChecksTheRequest) {
  const std::vector<uint8_t> head = HeadOf(SpeechFile());
  IdentifyResult result;
  // The request is taken by value, so the call works on a copy and the one in the test stays as
  // set.
  const auto refused = [&](IdentifyRequest request) { return StatusOf(IdentifyFile(&request, &result)) != 0; };
  IdentifyRequest request = Request(head);
  // The unchanged request has to pass first; otherwise the refusals below would prove nothing.
  // Each later case starts from a new request, so just one field is wrong at a time.
  EXPECT_FALSE(refused(request));
  request.Size = 123;
  EXPECT_TRUE(refused(request));
  request = Request(head);
  request.Version = 0x00010200;
  EXPECT_TRUE(refused(request));
  request = Request(head);
  request.LibraryHandle = session_.Handle() + 1;
  EXPECT_TRUE(refused(request));
  request = Request(head);
  request.Head.Set(nullptr);
  EXPECT_TRUE(refused(request));
  // A good request again, so that the null result pointer is the only reason left for the last
  // refusal.
  request = Request(head);
  EXPECT_NE(StatusOf(IdentifyFile(nullptr, &result)), 0);
  EXPECT_NE(StatusOf(IdentifyFile(&request, nullptr)), 0);
}

}  // namespace
}  // namespace zel::codec
