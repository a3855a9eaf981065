#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "plugin/import/codec_library_binding.h"
#include <zel/module_interfaces.h>
#include "tests/support/codec_library_double.h"
#include "tests/support/host_streams.h"
#include "tests/support/module_fixture.h"
#include "tests/support/riff_builder.h"

namespace zel::testing {

// The header step through the instance's reader. Every test ends with the
// codec library unbound, through the shutdown hook as a host would do it.
class HeaderStepTest : public ModuleTest {
 protected:
  void TearDown() override {
    if (LibraryBound()) {
      EXPECT_EQ(Shutdown(), Ok);
    }
    EXPECT_FALSE(LibraryBound());
    ModuleTest::TearDown();
  }

  Result Shutdown() {
    auto* hook = Create<ModuleShutdown>(IID_ModuleShutdown);
    if (hook == nullptr) return ErrOutOfMemory;
    const Result r = hook->Shutdown();
    hook->Release();
    return r;
  }

  // ParseHeader through the instance's reader on a stream over bytes, into
  // the instance's description.
  // With journal set, the journal records the header step alone.
  Result Parse(const std::vector<uint8_t>& bytes, bool journal = false) {
    auto source = host.MemoryFile(bytes);
    auto stream = OpenReadStream(host, source.Get());
    auto* reader = Create<SoundReader>(IID_SoundReader);
    if (!stream || reader == nullptr) return ErrNotReady;
    if (journal) host.journal.Start();
    const Result r = reader->ParseHeader(stream.Get(), &Description());
    host.journal.Stop();
    reader->Release();
    return r;
  }

  SoundDescription& Description() { return Record()->Description; }
};

// Against the codec library double, whose calls join the host's journal as
// "Codec.<call>".
class ImportTest : public HeaderStepTest {
 protected:
  void SetUp() override {
    HeaderStepTest::SetUp();
    ResetCodecLibrary();
    CodecLibrary().record = [this](const std::string& call) {
      if (host.journal.Enabled()) host.journal.Add("Codec." + call);
    };
  }
  void TearDown() override {
    HeaderStepTest::TearDown();
    CodecLibrary().record = nullptr;
  }
};

}  // namespace zel::testing
