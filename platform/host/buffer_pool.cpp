#include "platform/host/buffer_pool.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace zel::host {
namespace {

// A run holds a few buffers at once (a read stream, a writer, a receptor);
// more than this many idle ones are given back to the system.
constexpr size_t kKept = 8;

struct Idle {
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity;
};

struct Pool {
  std::mutex lock;
  std::vector<Idle> idle;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: buffers may go back at exit
  return *pool;
}

}  // namespace

PooledBuffer::PooledBuffer(size_t bytes) {
  if (bytes == 0) return;
  Pool& pool = ThePool();
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    // The smallest that fits, so a small buffer does not take a large one.
    auto best = pool.idle.end();
    for (auto it = pool.idle.begin(); it != pool.idle.end(); ++it)
      if (it->capacity >= bytes && (best == pool.idle.end() || it->capacity < best->capacity))
        best = it;
    if (best != pool.idle.end()) {
      bytes_ = std::move(best->bytes);
      capacity_ = best->capacity;
      pool.idle.erase(best);
    }
  }
  if (!bytes_) {
    bytes_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!bytes_) return;
    capacity_ = bytes;
  }
  size_ = bytes;
}

PooledBuffer::~PooledBuffer() { reset(); }

PooledBuffer::PooledBuffer(PooledBuffer&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(other.size_), capacity_(other.capacity_) {
  other.size_ = other.capacity_ = 0;
}

PooledBuffer& PooledBuffer::operator=(PooledBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    bytes_ = std::move(other.bytes_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
  }
  return *this;
}

void PooledBuffer::reset() {
  if (!bytes_) return;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  if (pool.idle.size() < kKept) pool.idle.push_back({std::move(bytes_), capacity_});
  bytes_.reset();
  size_ = capacity_ = 0;
}

}  // namespace zel::host
