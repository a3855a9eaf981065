#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/instance.h"
#include "platform/host/module_loader.h"
#include "platform/host/negotiation.h"
#include "platform/host/program_folder.h"
#include "platform/host/testing/host_test.h"
#include <zel/result_codes.h>

namespace zel::e2e {

// The folder this program was started from, where the build puts the module,
// the codec library and zelhost.
using host::ProgramFolder;

// A folder of the running test's own, named after the test and the process
// so that tests run side by side never share a file; removed with everything
// in it when it goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What one import delivered to a host receptor.
struct Delivered {
  Result result = 0;             // of the last Push
  size_t pushes = 0;             // Push calls, the last one included
  std::vector<uint8_t> bytes;    // everything the receptor was given
  std::vector<uint32_t> counts;  // the count of every block or read
  uint32_t streams = 0;          // SetStream calls (stream receptors)
  Result lastRead = 0;           // the read that ended a stream receptor's reading
  host::Negotiation negotiation;
};

// The built module loaded from the program's folder, its class registered
// with the host, and the built codec library's decoder class registered
// under ZelDecoder, as a host has them before it imports anything. Each
// import runs on an instance of its own. The module is shut down through its
// hook when the test ends, and the books must balance then.
class LoadedModuleTest : public host::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new instance of the module's class; empty, with a failure reported,
  // when it cannot be had.
  host::InstanceRef NewInstance();

  // Shutdown through a ModuleShutdown object of a new instance.
  Result Shutdown();

  // The file through a block receptor that lends buffers of that size, Push
  // after Push until the reader answers anything but ErrMoreData.
  Delivered ThroughBlocks(const std::filesystem::path& file, host::Delivery choice,
                          uint32_t bufferSize);
  // The file through a stream receptor that reads in reads of that size.
  Delivered ThroughStream(const std::filesystem::path& file, host::Delivery choice,
                          uint32_t readSize);

  // How many times the module has bound the codec library in this test: each
  // binding asks the host for the module's file name.
  uint32_t Bindings() const;

  host::Module* module = nullptr;
};

}  // namespace zel::e2e
