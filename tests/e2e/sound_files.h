#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/wav_file.h"

namespace zel::e2e {

using Bytes = std::vector<uint8_t>;

// A sound file on disk, read back and taken apart by the codec library's own
// WAVE reader, so what a test expects never comes from the module.
struct SoundFile {
  std::string name;
  std::filesystem::path path;
  Bytes bytes;          // the whole file
  codec::WaveFile wave;  // its "fmt " fields and "data" contents
  size_t dataPosition;  // file position of the data contents
  codec::CodecKind kind;
};

// Reads a file and finds its codec in the catalogue; fails the test when the
// catalogue has none.
SoundFile Describe(std::string name, const std::filesystem::path& path);

// Every bundled sample (samples/*.zel).
std::vector<SoundFile> Samples();

// Files of layouts the samples lack, written into the folder: PCM in 8 and 16
// bits stereo built chunk by chunk (one with the 16-byte "fmt " and an extra
// chunk before "data", as many tools write them), and files of the codec
// library's encoder, and samples with a padded odd chunk before "fmt " or
// "data", as RIFF writers pad them.
std::vector<SoundFile> MadeFiles(const std::filesystem::path& folder);

// The data as the codec library decodes it, in the host's form: 16-bit
// samples, high byte first.
Bytes LibraryDecode(const SoundFile& file);

// Plain PCM data in the host's form: 16-bit samples high byte first, 8-bit
// samples signed. Computed from the sample values, not by moving bytes.
Bytes HostForm(const SoundFile& file);

// Success when the bytes are equal; else where they first differ, which a
// dump of thousands of bytes would hide.
::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected);

// Each pair of bytes exchanged.
Bytes Swapped(Bytes bytes);

// The data of a WAVE file written by someone else; an empty format (tag 0)
// with the reason in *error when it is not one.
codec::WaveFile ReadWave(const std::filesystem::path& path, std::string* error);

}  // namespace zel::e2e
