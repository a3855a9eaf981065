/*
 * Runs the two instance hooks on a record filled with 0x5A, so that bytes InitInstance cleared can
 * be told from bytes it left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/module/instance_hooks.h"

namespace zel {
namespace {

TEST(InstanceHooks, InitClearsTheDescriptionAndSavedFieldsAndLeavesTheHeader) {
  InstanceRecord record;
  std::memset(&record, 0x5A, sizeof record);
  // Copied before the call, since the header must come through with its bytes unchanged.
  const InstanceHeader header = record.Header;

  EXPECT_EQ(InitInstance(&record), Ok);

  const auto* description = reinterpret_cast<const uint8_t*>(&record.Description);
  EXPECT_EQ(std::vector<uint8_t>(description, description + sizeof(SoundDescription)),
            std::vector<uint8_t>(sizeof(SoundDescription), 0));
  EXPECT_EQ(record.SavedDataPosition, 0u);
  EXPECT_EQ(record.SavedDataSize, 0u);
  EXPECT_EQ(0, std::memcmp(&record.Header, &header, sizeof header));
  EXPECT_EQ(TermInstance(&record), Ok);
}

}  // namespace
}  // namespace zel
