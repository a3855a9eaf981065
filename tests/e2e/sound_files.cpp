/*
 * Makes the sound files the end-to-end tests import and the bytes they expect back. A file is
 * either a bundled sample or built in memory and written out; both kinds pass through Describe,
 * which reads the file from disk, parses it and looks up its codec. LibraryDecode and HostForm
 * then turn the parsed data into expected bytes, so they need a SoundFile that Describe has
 * filled.
 */
#include "tests/e2e/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/codec/data_position.h"
#include "platform/codec/host_form.h"
#include "platform/codec/zel_file.h"
#include "tests/codec/test_support.h"
#include "tests/support/riff_builder.h"

namespace zel::e2e {
namespace {

SoundFile Written(const std::string& name, const std::filesystem::path& path, const Bytes& bytes) {
  codec::test::WriteBytes(path, bytes);
  return Describe(name, path);
}

Bytes Built(uint16_t channels, uint16_t bits, uint32_t rate, size_t dataSize, bool shortFormat) {
  testing::RiffBuilder::Format format;
  format.tag = codec::kFormatTagPcm;
  format.channels = channels;
  format.bits = bits;
  format.rate = rate;
  // Bytes in one frame: 2 channels of 16 bits give 2 * 16 / 8 = 4, and at 22050 frames a second
  // the byte rate below is 88200.
  format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  format.avgBytesPerSec = rate * format.blockAlign;
  const Bytes data = codec::test::RandomBytes(static_cast<uint32_t>(dataSize), dataSize);
  testing::RiffBuilder riff;
  riff.Riff();
  // With the extra chunk in between, a reader that took the data to start at a fixed position
  // would miss it.
  if (shortFormat)
    riff.Fmt(format, 16).Chunk("LIST", 8, 8);
  else
    riff.Fmt(format);
  return riff.Data(data).Bytes();
}

// The codec name and channel count must be a pair the catalogue holds, since the entry found is
// dereferenced at once.
Bytes Encoded(const std::string& codecName, uint16_t channels, uint32_t rate, size_t frames) {
  const codec::PcmSound sound{rate, channels, codec::test::Chirp(frames, channels, 30000)};
  const codec::WaveFile file = codec::EncodeZel(sound, *codec::FindByName(codecName, channels));
  return codec::SerializeWave(file.format, file.data);
}

// A sample with a chunk of odd size and its pad byte put in at `at`: before
// "fmt " (12) or before "data"; the RIFF size grows with it.
Bytes WithPaddedChunk(const std::string& sample, bool beforeData) {
  Bytes bytes = codec::test::ReadBytes(std::filesystem::path(ZEL_SAMPLES_DIR) / sample);
  // DataPosition points at the contents, so 8 is taken off to land before the chunk's id and size.
  const size_t at = beforeData ? codec::DataPosition(bytes) - 8 : 12;
  // The size field says 3 but four bytes follow it. A reader that skips 3 instead of 4 lands on
  // the pad byte and misreads the next chunk's id.
  const Bytes chunk = {'j', 'u', 'n', 'k', 3, 0, 0, 0, 'x', 'y', 'z', 0};
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  // The RIFF size leaves out the first 8 bytes, the id and the size itself. It is stored low byte
  // first: 0x00012345 goes in as 45 23 01 00.
  const uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return bytes;
}

}  // namespace

SoundFile Describe(std::string name, const std::filesystem::path& path) {
  SoundFile file{std::move(name), path, codec::test::ReadBytes(path), {}, 0, codec::CodecKind::Pcm16};
  file.wave = codec::ParseWave(file.bytes);
  file.dataPosition = codec::DataPosition(file.bytes);
  const codec::WaveFormat& f = file.wave.format;
  // Without an entry the kind stays Pcm16 and the failure is only noted, so the caller still gets
  // a usable SoundFile.
  const codec::CatalogueEntry* entry = codec::FindByFormat(f.formatTag, f.channels, f.bitsPerSample);
  EXPECT_NE(entry, nullptr) << file.name << ": no codec for tag " << f.formatTag;
  if (entry != nullptr) file.kind = entry->kind;
  return file;
}

std::vector<SoundFile> Samples() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(ZEL_SAMPLES_DIR))
    if (entry.path().extension() == ".zel") paths.push_back(entry.path());
  // A directory is listed in no fixed order; sorting keeps runs comparable.
  std::sort(paths.begin(), paths.end());
  std::vector<SoundFile> files;
  for (const auto& path : paths) files.push_back(Describe(path.filename().string(), path));
  // Tests that loop over the samples would pass without checking anything if the list were empty.
  EXPECT_FALSE(files.empty()) << "no sample in " << ZEL_SAMPLES_DIR;
  return files;
}

std::vector<SoundFile> MadeFiles(const std::filesystem::path& folder) {
  // The odd sizes reach edges that even ones miss: 7777 bytes of data need a RIFF pad byte, and
  // 20001 IMA samples of four bits end halfway through a byte.
  struct Made {
    const char* name;
    Bytes bytes;
  } made[] = {
      {"pcm8-stereo.wav", Built(2, 8, 11025, 30000, false)},
      {"pcm16-stereo.wav", Built(2, 16, 22050, 40000, false)},
      {"pcm16-mono-list.wav", Built(1, 16, 8000, 9998, true)},
      {"pcm8-mono-list.wav", Built(1, 8, 8000, 7777, true)},
      {"ulaw-stereo.zel", Encoded("ulaw", 2, 8000, 12000)},
      {"alaw-stereo.zel", Encoded("alaw", 2, 16000, 9000)},
      {"ima-odd.zel", Encoded("ima", 1, 8000, 20001)},
      {"ulaw-padded-before-fmt.zel", WithPaddedChunk("speech-ulaw.zel", false)},
      {"pcm16-padded-before-data.zel", WithPaddedChunk("speech-pcm16.zel", true)},
  };
  std::vector<SoundFile> files;
  for (const Made& m : made) files.push_back(Written(m.name, folder / m.name, m.bytes));
  return files;
}

Bytes LibraryDecode(const SoundFile& file) {
  return codec::DecodedHostForm(file.kind, file.wave.data);
}

Bytes HostForm(const SoundFile& file) {
  return codec::PlainHostForm(file.wave.format.bitsPerSample, file.wave.data);
}

::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  return codec::test::SameBytes(actual, expected);
}

Bytes Swapped(Bytes bytes) {
  // Comparing i + 1 with the size keeps an empty vector from wrapping around and leaves an odd
  // last byte in place: 1 2 3 4 5 becomes 2 1 4 3 5.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

// *error is written only on failure, so the caller passes an empty string and tests afterwards
// whether it still is.
codec::WaveFile ReadWave(const std::filesystem::path& path, std::string* error) {
  try {
    return codec::ReadWaveFile(path);
  } catch (const std::exception& e) {
    *error = path.string() + ": " + e.what();
    return {};
  }
}

}  // namespace zel::e2e
