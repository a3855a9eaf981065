// The host's own buffers go back to a pool and come out again for the next
// file: the same memory, as it was left, never one too small.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/host/buffer_pool.h"

namespace {

using zel::host::PooledBuffer;

TEST(BufferPoolTest, ABufferGivenBackIsTakenAgainAsItWasLeft) {
  constexpr size_t kBytes = 3 << 20;  // larger than any other test keeps
  uint8_t* first = nullptr;
  {
    PooledBuffer buffer(kBytes);
    ASSERT_EQ(buffer.size(), kBytes);
    first = buffer.data();
    std::memset(first, 0xA5, kBytes);
  }
  PooledBuffer again(kBytes - 100);
  EXPECT_EQ(again.data(), first);
  EXPECT_EQ(again.size(), kBytes - 100);
  EXPECT_EQ(again.data()[kBytes - 101], 0xA5) << "cleared, though every user writes first";
}

TEST(BufferPoolTest, TheSmallestThatFitsIsTakenAndNoneTooSmall) {
  const struct {
    size_t held[2];
    size_t asked;
    int taken;  // index into held, or -1 for a new one
  } rows[] = {
      {{5 << 20, 6 << 20}, 5 << 20, 0},
      {{6 << 20, 5 << 20}, 5 << 20, 1},
      {{5 << 20, 6 << 20}, (5 << 20) + 1, 1},
      {{5 << 20, 6 << 20}, 7 << 20, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.asked);
    uint8_t* held[2];
    {
      PooledBuffer a(row.held[0]), b(row.held[1]);
      held[0] = a.data();
      held[1] = b.data();
    }
    PooledBuffer taken(row.asked);
    ASSERT_GE(taken.size(), row.asked);
    if (row.taken >= 0) EXPECT_EQ(taken.data(), held[row.taken]);
    else EXPECT_TRUE(taken.data() != held[0] && taken.data() != held[1]);
  }
}

TEST(BufferPoolTest, AMovedBufferGoesBackOnce) {
  PooledBuffer a(9 << 20);
  uint8_t* bytes = a.data();
  PooledBuffer b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.data(), bytes);
  b.reset();
  EXPECT_TRUE(b.empty());
  PooledBuffer one(9 << 20), two(9 << 20);
  EXPECT_NE(one.data(), two.data()) << "the buffer came out of the pool twice";
}

}  // namespace
