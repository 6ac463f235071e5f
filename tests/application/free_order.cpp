/*
 * Replaces the test binary's global operator new and delete, so each free is checked against up to
 * 16 watched addresses while a FreeOrder is armed. The first match of an address records its
 * index, and Freed returns the indexes in the order the blocks were freed.
 */
#include "application/free_order.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace testing_support {
namespace {

constexpr int kMaxBlocks = 16;

// Plain arrays: operator delete must not allocate.
std::array<const void*, kMaxBlocks> watched{};
std::array<int, kMaxBlocks> freedOrder{};
std::atomic<int> watchedCount{0};
std::atomic<int> freedCount{0};
std::atomic<bool> armed{false};

void NoteFree(const void* p) noexcept {
  if (!p || !armed.load(std::memory_order_acquire)) return;
  const int n = watchedCount.load();
  for (int i = 0; i < n; ++i) {
    if (watched[i] != p) continue;
    // A block is freed once; a later match is a new block at a reused address.
    watched[i] = nullptr;
    // Each address matches once before it is nulled, so freedCount never passes the watched count
    // and fetch_add gives each record its own slot.
    freedOrder[freedCount.fetch_add(1)] = i;
    return;
  }
}

}  // namespace

FreeOrder::FreeOrder(const std::vector<const void*>& blocks) {
  if (armed.load()) throw std::logic_error("one FreeOrder at a time");
  if (blocks.size() > kMaxBlocks) throw std::length_error("too many blocks to watch");
  for (size_t i = 0; i < blocks.size(); ++i) watched[i] = blocks[i];
  watchedCount = static_cast<int>(blocks.size());
  freedCount = 0;
  // The release store after filling the arrays pairs with the acquire load in NoteFree, so a free
  // that sees the watcher armed also sees the addresses.
  armed.store(true, std::memory_order_release);
}

FreeOrder::~FreeOrder() {
  // Disarming comes first, so no free is recorded while the count is being reset.
  armed = false;
  watchedCount = 0;
}

std::vector<int> FreeOrder::Freed() const {
  const int n = freedCount.load();
  return std::vector<int>(freedOrder.begin(), freedOrder.begin() + n);
}

}  // namespace testing_support

void* operator new(std::size_t size) {
  // A zero-size request becomes 1, so each allocation gets its own non-null block; delete calls
  // free to match the malloc here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  testing_support::NoteFree(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  testing_support::NoteFree(p);
  std::free(p);
}
