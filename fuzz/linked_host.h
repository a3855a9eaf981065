#pragma once

// What both fuzz targets share: one host and module for the whole run,
// registered once, and the check that every input leaves the books as it
// found them.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/codec/decoder_factory.h"
#include "platform/host/decoder_class.h"
#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "plugin/import/codec_library_binding.h"
#include "tests/support/linked_module.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel::fuzz {

// The journal of the input under way, printed with a finding when the
// environment sets ZEL_FUZZ_JOURNAL (to replay a finding with its host calls).
inline host::Journal*& FindingJournal() {
  static host::Journal* journal = nullptr;
  return journal;
}

// A finding: the fuzzer reports the abort with the input.
inline void Check(bool condition, const char* what) {
  if (condition) return;
  if (host::Journal* journal = FindingJournal()) std::fprintf(stderr, "%s", journal->Text().c_str());
  std::fprintf(stderr, "fuzzer: %s\n", what);
  std::abort();
}

struct LinkedHost {
  LinkedHost() {
    if (std::getenv("ZEL_FUZZ_JOURNAL") != nullptr) FindingJournal() = &host.journal;
    host::RegisterDecoderClass(host, ZelDecoder, &::CreateDecoder);
    std::string error;
    module = host::Module::Link(host, host::LinkedEntryPoints(), &error);
    Check(module != nullptr, "the module does not link");
    host::InstanceRef instance;
    Check(module->CreateInstance(ZelImporter, &instance) == Ok, "no instance");
    auto registration = instance->Interface<ClassRegistration>(IID_ClassRegistration);
    Check(registration && registration->Register(host.Registry(), 0) == Ok, "no registration");
  }

  // One input on an instance of its own: run(instance) with no fault planned
  // before it or after it, then the module's shutdown hook and the books.
  template <class Run>
  void OnInstance(Run run) {
    host.faults.Clear();
    if (FindingJournal() != nullptr) {
      host.journal.Clear();
      host.journal.Start();
    }
    {
      host::InstanceRef instance;
      Check(module->CreateInstance(ZelImporter, &instance) == Ok, "no instance");
      run(*instance.Get());
      host.faults.Clear();
      auto hook = instance->Interface<ModuleShutdown>(IID_ModuleShutdown);
      Check(hook && hook->Shutdown() == Ok, "no shutdown");
    }
    CheckCleanEnd();
  }

  // After an input: the library unbound, every object back, the books even.
  void CheckCleanEnd() {
    Check(!LibraryBound(), "the codec library is still bound");
    Check(module->CanUnloadNow() == Ok, "objects left alive");
    if (!host.books.Balanced()) {
      std::fprintf(stderr, "%s", host.books.Report().c_str());
      Check(false, "the host's books do not balance");
    }
  }

  host::Host host;
  std::unique_ptr<host::Module> module;
};

}  // namespace zel::fuzz
