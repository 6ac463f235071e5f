// Sees, from this test binary's global operator delete, in which order
// chosen heap blocks are freed: release routines free strings and objects
// without any other trace.
#pragma once

#include <vector>

namespace testing_support {

class FreeOrder {
 public:
  // Starts watching; at most 16 blocks, one watcher at a time.
  explicit FreeOrder(const std::vector<const void*>& blocks);
  ~FreeOrder();
  FreeOrder(const FreeOrder&) = delete;
  FreeOrder& operator=(const FreeOrder&) = delete;

  // Indexes into `blocks` of those freed so far, first freed first.
  std::vector<int> Freed() const;
};

}  // namespace testing_support
