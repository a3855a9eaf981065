// Files the built module must refuse: each refusal reaches the host as the
// reason's own code, the receptor is given nothing, everything the module
// obtained comes back, and the reader goes on to import a good file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "platform/host/ref.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "tests/codec/test_support.h"
#include "tests/e2e/loaded_module.h"
#include "tests/e2e/sound_files.h"
#include "tests/support/riff_builder.h"

namespace zel::e2e {
namespace {

using host::Delivery;
using testing::RiffBuilder;

// Block alignment is whole bytes per frame, but at least 1: 4-bit mono gives 4 / 8 = 0 and so
// becomes 1, while 24-bit mono gives 3 and 24000 bytes per second at 8000 Hz.
RiffBuilder::Format FormatOf(uint16_t tag, uint16_t channels, uint16_t bits, uint32_t rate = 8000) {
  RiffBuilder::Format f;
  f.tag = tag;
  f.channels = channels;
  f.bits = bits;
  f.rate = rate;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8 > 0 ? channels * bits / 8 : 1);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

Bytes Canonical(const RiffBuilder::Format& f) {
  return testing::CanonicalFile(f, codec::test::RandomBytes(3, 2000));
}

// Cuts the file to its first n bytes; an n beyond its size would pad it with zeros instead.
Bytes Head(Bytes bytes, size_t n) {
  bytes.resize(n);
  return bytes;
}

// 1800 bytes, so the refusal comes from what the bytes are and not from a file too short to hold a
// header.
Bytes Text() {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "A line of text that is no sound file at all.\n";
  return Bytes(text.begin(), text.end());
}

// An empty file and an absent one both have no bytes; only absent tells them apart, and it comes
// last so that the other entries can leave it out.
struct Refused {
  const char* name;
  Bytes bytes;  // written to the file; no file at all when absent is set
  Result result;
  bool absent = false;
};

// Files in which no sound data is found expect ErrEndOfData, those with a format the module does
// not take expect ErrBadFormat, and the absent one expects the host's own code. Each name is also
// used as a file name, so it must be unique and valid as one.
std::vector<Refused> RefusedFiles() {
  const Bytes pcm16 = Canonical(FormatOf(codec::kFormatTagPcm, 1, 16));
  return {
      {"text", Text(), ErrEndOfData},
      {"empty", {}, ErrEndOfData},
      {"cut inside the RIFF header", Head(pcm16, 10), ErrEndOfData},
      {"cut inside the format chunk", Head(pcm16, 30), ErrEndOfData},
      {"cut before the data chunk", Head(pcm16, 38), ErrEndOfData},
      {"no data chunk", RiffBuilder().Riff().Fmt(FormatOf(1, 1, 16)).Chunk("LIST", 8, 8).Bytes(),
       ErrEndOfData},
      {"RIFF of another form", RiffBuilder().Riff("AVI ").Chunk("LIST", 8, 8).Bytes(), ErrEndOfData},
      {"blocked IMA ADPCM", Canonical(FormatOf(0x11, 1, 4)), ErrBadFormat},
      {"MS ADPCM", Canonical(FormatOf(2, 1, 4)), ErrBadFormat},
      {"24-bit PCM", Canonical(FormatOf(codec::kFormatTagPcm, 1, 24)), ErrBadFormat},
      {"the speech codec in stereo", Canonical(FormatOf(codec::kFormatTagZelSpeech, 2, 4)),
       ErrBadFormat},
      {"mu-law above 44100 Hz", Canonical(FormatOf(codec::kFormatTagMuLaw, 1, 8, 48000)),
       ErrBadFormat},
      {"missing file", {}, host::ErrFileNotFound, true},
  };
}

class FailedImportTest : public LoadedModuleTest {
 protected:
  // Pushes twice (the second Push opens the file again), then the same
  // reader imports a good file to the end through the same receptor.
  template <class Receptor>
  void Refuse(const Refused& refused, const std::filesystem::path& file, const Guid& kind,
              uint32_t size) {
    // Read before the inner scope, as the good file is the same for each refusal.
    const SoundFile good = Samples().front();
    {
      // The scope ends the instance, reader, receptor and sources before AllGivenBack looks for
      // anything still held. A failed ASSERT inside leaves Refuse altogether, so that check is
      // then skipped and the test goes on with its next call.
      host::InstanceRef instance = NewInstance();
      ASSERT_TRUE(instance);
      auto reader = instance->Interface<SoundReader>(IID_SoundReader);
      ASSERT_TRUE(reader);
      auto receptor = host::Ref<Receptor>::Adopt(new Receptor(host, Delivery::Decoded, size));
      auto source = host.FileAt(file.string());
      // Attaching succeeds even for the missing file; the refusal comes from Push.
      ASSERT_EQ(reader->SetSource(source.Get()), Ok);
      EXPECT_EQ(host::FormatResult(reader->Push(receptor.Get(), kind)),
                host::FormatResult(refused.result));
      EXPECT_EQ(host::FormatResult(reader->Push(receptor.Get(), kind)),
                host::FormatResult(refused.result))
          << "the second time";
      EXPECT_FALSE(receptor->Negotiated().negotiated) << "a refused file is offered to nobody";
      EXPECT_TRUE(receptor->Bytes().empty());

      // The receptor is not cleared here: it must have received nothing so far, so its bytes at
      // the end are the good file's alone.
      auto goodSource = host.FileAt(good.path.string());
      ASSERT_EQ(reader->SetSource(goodSource.Get()), Ok);
      Result r;
      // Block delivery answers ErrMoreData until its last block. Any other answer, a failure
      // included, ends the loop and is judged below.
      while ((r = reader->Push(receptor.Get(), kind)) == ErrMoreData) {
      }
      EXPECT_EQ(r, Ok) << "then " << good.name;
      EXPECT_TRUE(SameBytes(receptor->Bytes(), LibraryDecode(good))) << "then " << good.name;
    }
    EXPECT_TRUE(host::AllGivenBack(host, &module->Entries()));
  }

  ScratchFolder folder;
};

// Each file goes through both receptor kinds, each time with a new instance. The kind passed must
// match the receptor type, and 4096 is the buffer size for blocks and the read size for streams.
TEST_F(FailedImportTest, EachRefusalIsItsOwnCodeAndLeavesNothingBehind) {
  for (const Refused& refused : RefusedFiles()) {
    SCOPED_TRACE(refused.name);
    const auto file = folder / (std::string(refused.name) + ".zel");
    // The absent case keeps its path but nothing is written there, so the reader is given the name
    // of a file that does not exist.
    if (!refused.absent) codec::test::WriteBytes(file, refused.bytes);
    Refuse<host::BlockReceptor>(refused, file, IID_SoundReceptor, 4096);
    Refuse<host::StreamReceptor>(refused, file, IID_SoundStreamReceptor, 4096);
  }
}

}  // namespace
}  // namespace zel::e2e
