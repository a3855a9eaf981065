#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/wav_file.h"

namespace zel::validate {

class CheckContext;
using Bytes = std::vector<uint8_t>;

// A file to import, taken apart by the codec library's own WAVE reader, so
// what a check expects never comes from the module under test.
struct SoundFile {
  std::string name;
  Bytes bytes;
  codec::WaveFile wave;
  uint32_t dataPosition = 0;  // file position of the data contents
  const codec::CatalogueEntry* entry = nullptr;
  // Decoded, several decode buffers long: too long for buffers of a few bytes.
  bool large = false;
};

// The module's decode buffer; a large file's decoded sound is several of it.
constexpr uint32_t kDecodeBuffer = 65536;

// The validator's own files, made from a seeded sound: every codec of the
// library in mono and stereo where it has the layout, an odd-sized speech
// file and 16-bit data of odd length; with large, the same codecs and layouts
// again, each decoding to several decode buffers and followed by a LIST chunk
// after its data.
std::vector<SoundFile> ValidatorFiles(uint32_t seed, bool large = true);
// The file with a LIST chunk after its data, the RIFF size grown to hold
// it: bytes of the file that are no sound.
Bytes WithListAfter(Bytes bytes);
// Those and the *.zel files of --samples; a sample the codec library cannot
// take apart fails the check.
std::vector<SoundFile> FilesToImport(CheckContext& context);
// A file from its bytes; false when the codec library's reader refuses it.
bool Describe(const std::string& name, Bytes bytes, SoundFile* file, std::string* error);

// The data as the codec library beside the module decodes it (see
// reference_decode.h), 16-bit samples high byte first.
Bytes LibraryDecode(const SoundFile& file);
// Plain data in the host's form: 8-bit samples signed; any other width as
// byte pairs exchanged (16-bit samples high byte first), an odd last byte
// left out.
Bytes HostForm(const SoundFile& file);
bool IsPcm(const SoundFile& file);

// "" when equal, else the sizes and the first byte that differs.
std::string Difference(const Bytes& actual, const Bytes& expected);
// Whether plain sound got from the file is what was expected but for its
// last byte, where that is the last byte of an odd data chunk of samples
// smaller than a byte: the contract's byte exchange leaves it unread, and
// delivering it is the sound rules' (odd-small-samples), not the contract's.
bool OnlyLastSmallByteMissing(const SoundFile& file, const Bytes& got, const Bytes& expected);

}  // namespace zel::validate
