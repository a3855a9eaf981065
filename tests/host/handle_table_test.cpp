// A freed handle's memory serves the next handle no larger, as it was left:
// a decode buffer per file is neither asked of the system nor cleared again.
// Memory a stream still holds is never handed out again.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/allocation_fill.h"
#include "platform/host/books.h"
#include "platform/host/handle_table.h"
#include "platform/host/host.h"

namespace {

using zel::host::Books;
using zel::host::HandleTable;
using zel::host::Host;
using zel::host::kAllocationFill;
using zel::host::SharedBlock;

struct Reuse {
  const char* name;
  uint32_t first, next;
  bool streamHolds;  // a stream keeps the first handle's block when it is freed
  bool same;         // the next handle gets the first one's memory
};

const Reuse kReuses[] = {
    {"the same size", 65536, 65536, false, true},
    {"smaller", 65536, 1000, false, true},
    {"larger", 1000, 65536, false, false},
    {"held by a stream", 65536, 65536, true, false},
};

TEST(HandleTableTest, AFreedHandlesMemoryServesTheNextNoLargerAsItWasLeft) {
  for (const Reuse& row : kReuses) {
    SCOPED_TRACE(row.name);
    Books books;
    HandleTable table(books);
    const uint32_t first = table.Allocate(row.first);
    ASSERT_NE(first, 0u);
    SharedBlock block = table.Find(first);
    std::memset(block->bytes.data(), 0x5A, block->bytes.size());
    const uint8_t* memory = block->bytes.data();
    if (!row.streamHolds) block.reset();
    ASSERT_TRUE(table.Free(first));

    const uint32_t next = table.Allocate(row.next);
    ASSERT_NE(next, 0u);
    const SharedBlock again = table.Find(next);
    ASSERT_EQ(again->bytes.size(), row.next);
    EXPECT_EQ(again->capacity, row.next);
    EXPECT_EQ(again->bytes.data() == memory, row.same);
    if (row.same) {
      EXPECT_EQ(again->bytes[row.next - 1], 0x5A) << "cleared again";
    }
    if (row.streamHolds) {
      EXPECT_EQ(block->bytes[0], 0x5A) << "the stream's memory was taken";
    }
    EXPECT_TRUE(table.Free(next));
    EXPECT_TRUE(books.Balanced()) << books.Report();
  }
}

// A host fills what it hands out new unless told not to: validation counts
// on it to see a module read what it never wrote.
TEST(HandleTableTest, ANewHandleAndAnAllocationAreFilledByDefault) {
  Host host;
  ASSERT_TRUE(host.FillsNewMemory());
  const uint32_t handle = host.Handles().Allocate(4096);
  ASSERT_NE(handle, 0u);
  const SharedBlock block = host.Handles().Find(handle);
  ASSERT_EQ(block->bytes.size(), 4096u);
  EXPECT_EQ(block->bytes.front(), kAllocationFill);
  EXPECT_EQ(block->bytes.back(), kAllocationFill);
  auto* memory = static_cast<uint8_t*>(host.Allocator()->Alloc(100));
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory[0], kAllocationFill);
  EXPECT_EQ(memory[99], kAllocationFill);
  host.Allocator()->Free(memory);
  EXPECT_TRUE(host.Handles().Free(handle));

  host.FillNewMemory(false);
  const uint32_t plain = host.Handles().Allocate(1 << 20);
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(host.Handles().Find(plain)->bytes.size(), 1u << 20);
  EXPECT_TRUE(host.Handles().Free(plain));
  EXPECT_TRUE(host.books.Balanced()) << host.books.Report();
}

}  // namespace
