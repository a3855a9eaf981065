/*
 * Builds sound files in memory from a seeded sweep, takes them and the user's samples apart with
 * the codec library, and supplies the expected bytes and the comparisons that checks use.
 * Generated sound is encoded, serialized and then handed as plain bytes to Describe, just as a
 * sample read from disk is, so both end up as the same kind of SoundFile. LibraryDecode and IsPcm
 * follow the entry pointer without testing it, so they need a file for which Describe returned
 * true.
 */
#include "sound_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "check.h"
#include "platform/codec/data_position.h"
#include "platform/codec/host_form.h"
#include "platform/codec/zel_file.h"
#include "platform/riff/riff_builder.h"
#include "reference_decode.h"

namespace zel::validate {
namespace {

using riff::RiffBuilder;

// A sweep with some noise, different for every seed.
std::vector<int16_t> Sound(size_t frames, uint16_t channels, uint32_t seed) {
  // Samples are interleaved: frame 3 of a stereo sound sits at indexes 6 and 7.
  std::vector<int16_t> samples(frames * channels);
  // Unsigned arithmetic wraps by definition, so every seed is usable; seed 0 starts from 1.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < channels; ++c) {
      // Stepped once per sample rather than per frame, so the two channels of a frame get
      // different noise.
      x = x * 1103515245u + 12345u;
      const double t = static_cast<double>(i) / 8000.0;
      // The phase grows with t squared, so the first channel's pitch is 200 + 1800 t Hz; the
      // second channel runs at twice that. Time is counted at 8000 frames a second whatever rate
      // the file declares.
      const double tone = std::sin(2 * 3.14159265358979 * (200 + 900 * t) * t * (c + 1));
      const int noise = static_cast<int>((x >> 16) % 2001) - 1000;
      // The largest magnitude is 26000 + 1000 = 27000, which fits int16_t, so the cast cannot
      // overflow.
      samples[i * channels + c] = static_cast<int16_t>(tone * 26000 + noise);
    }
  return samples;
}

Bytes Serialized(const codec::WaveFile& file) { return codec::SerializeWave(file.format, file.data); }

}  // namespace

// Exceptions from the reader become a false return with a message. After false, *file may be
// partly filled and is not to be used.
bool Describe(const std::string& name, Bytes bytes, SoundFile* file, std::string* error) {
  try {
    file->name = name;
    file->wave = codec::ParseWave(bytes);
    // Moved only once ParseWave has read it; DataPosition below therefore has to read file->bytes,
    // not the emptied parameter.
    file->bytes = std::move(bytes);
    file->dataPosition = static_cast<uint32_t>(codec::DataPosition(file->bytes));
    const codec::WaveFormat& f = file->wave.format;
    file->entry = codec::FindByFormat(f.formatTag, f.channels, f.bitsPerSample);
    // A readable file can still hold a format outside the catalogue; refusing it here keeps entry
    // non-null in every file that is accepted.
    if (file->entry == nullptr) {
      *error = name + ": the codec library decodes no tag " + std::to_string(f.formatTag) + " with " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) + " bits";
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    *error = name + ": " + e.what();
    return false;
  }
}

Bytes WithListAfter(Bytes bytes) {
  static const uint8_t kList[] = {'L', 'I', 'S', 'T', 10, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 2, 0};
  // RIFF chunks start at even offsets, so an odd file is padded first: 101 bytes become 102, and
  // 120 with the 18 bytes of the LIST chunk.
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  bytes.insert(bytes.end(), std::begin(kList), std::end(kList));
  // The RIFF size leaves out its own 8-byte header, so 120 bytes give 112. It is stored low byte
  // first at offset 4, which presumes the input begins with a RIFF header.
  const auto riffSize = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return bytes;
}

std::vector<SoundFile> ValidatorFiles(uint32_t seed, bool large) {
  std::vector<std::pair<std::string, Bytes>> made;
  std::vector<std::pair<std::string, Bytes>> longMade;
  // For mono, 7 * 65536 / 4 is 114688 frames, or 229376 bytes of 16-bit samples, which is 3.5
  // buffers. Stereo halves the frames to 57344 and decodes to the same size; the seed adds up to
  // four frames.
  if (large)
    for (const codec::CatalogueEntry& entry : codec::Catalogue()) {
      // Three and a half decode buffers of 16-bit samples, whatever the layout.
      const size_t frames = (7 * kDecodeBuffer / 4) / entry.channels + (seed % 5);
      const codec::PcmSound sound{entry.channels == 1 ? 8000u : 11025u, entry.channels,
                                  Sound(frames, entry.channels, seed + 7)};
      longMade.emplace_back(std::string(entry.name) + (entry.channels == 1 ? "-mono" : "-stereo") + "-long.zel",
                             WithListAfter(Serialized(codec::EncodeZel(sound, entry))));
    }
  for (const codec::CatalogueEntry& entry : codec::Catalogue()) {
    const uint32_t rate = entry.channels == 1 ? 8000 : 11025;
    // An odd frame count leaves the speech codec a half-filled last byte.
    const size_t frames = 2001 + (seed % 7);
    const codec::PcmSound sound{rate, entry.channels, Sound(frames, entry.channels, seed)};
    made.emplace_back(std::string(entry.name) + (entry.channels == 1 ? "-mono" : "-stereo") + ".zel",
                      Serialized(codec::EncodeZel(sound, entry)));
  }
  // 16-bit data of odd length after a 16-byte "fmt " and a chunk before "data".
  {
    RiffBuilder::Format f;
    const codec::PcmSound sound{8000, 1, Sound(1500, 1, seed + 1)};
    // The result of FindByName is dereferenced at once, so the catalogue must keep a mono entry
    // named "pcm16". The byte pushed below belongs to no whole sample.
    Bytes data = codec::EncodeZel(sound, *codec::FindByName("pcm16", 1)).data;
    data.push_back(0x5A);
    made.emplace_back("pcm16-odd-list.zel",
                      RiffBuilder().Riff().Fmt(f, 16).Chunk("LIST", 10, 10).Data(data).Bytes());
  }
  std::vector<SoundFile> files;
  for (auto& [name, bytes] : made) {
    SoundFile file;
    std::string error;
    if (Describe(name, std::move(bytes), &file, &error)) files.push_back(std::move(file));
  }
  // Kept in a list of their own so that these alone are marked large; they come after all the
  // short files.
  for (auto& [name, bytes] : longMade) {
    SoundFile file;
    std::string error;
    if (Describe(name, std::move(bytes), &file, &error)) {
      file.large = true;
      files.push_back(std::move(file));
    }
  }
  return files;
}

// A bad sample fails the check but does not stop the loop, so the remaining samples are still
// returned.
std::vector<SoundFile> FilesToImport(CheckContext& context) {
  std::vector<SoundFile> files = ValidatorFiles(context.Settings().seed);
  for (const auto& path : context.Settings().samples) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without the end-of-file bit, which is the case
    // caught here. An empty file that opens goes on to Describe.
    if (!in.good() && !in.eof()) {
      context.Fail(path.string() + ": cannot be read");
      continue;
    }
    SoundFile file;
    std::string error;
    if (Describe(path.filename().string(), std::move(bytes), &file, &error))
      files.push_back(std::move(file));
    else
      context.Fail("sample " + error);
  }
  return files;
}

Bytes LibraryDecode(const SoundFile& file) {
  return ReferenceDecode(file.entry->codecId, file.wave.format.channels, file.wave.data);
}

bool IsPcm(const SoundFile& file) {
  return file.entry->kind == codec::CodecKind::Pcm8 || file.entry->kind == codec::CodecKind::Pcm16;
}

Bytes HostForm(const SoundFile& file) {
  return codec::PlainHostForm(file.wave.format.bitsPerSample, file.wave.data);
}

std::string Difference(const Bytes& actual, const Bytes& expected) {
  if (actual == expected) return "";
  // Where one side is the beginning of the other, this stops at the shorter length: 4 bytes
  // against 6 with the same start reports byte 4, counted from zero.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return std::to_string(actual.size()) + " bytes where " + std::to_string(expected.size()) +
         " were expected, the first difference at byte " + std::to_string(at);
}

bool OnlyLastSmallByteMissing(const SoundFile& file, const Bytes& got, const Bytes& expected) {
  // For example, 4-bit data of 5 bytes with 5 expected and 4 matching bytes received gives true.
  // The size test must come before std::equal, which reads as many bytes of expected as got has.
  return file.wave.format.bitsPerSample < 8 && file.wave.data.size() % 2 == 1 && got.size() + 1 == expected.size() &&
         std::equal(got.begin(), got.end(), expected.begin());
}

}  // namespace zel::validate
