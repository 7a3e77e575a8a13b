#pragma once
// Memory for the big stores of record sets (row cells, texts). A load of a million rows
// writes hundreds of megabytes once; touched page by page, the kernel's page faults cost
// more than reading the rows. Blocks of 2 MiB and more are aligned to 2 MiB and offered
// to transparent huge pages, so the same load takes a few hundred faults. Smaller blocks
// come from the ordinary heap.
#include <cstddef>
#include <memory>

namespace quorin {

struct BulkFree {
  void operator()(std::byte* p) const noexcept;
};
using BulkBlock = std::unique_ptr<std::byte[], BulkFree>;

// Uninitialised memory of at least `bytes` (one or more); throws std::bad_alloc.
BulkBlock allocateBulk(size_t bytes);

// The next block size of a store that grows by doubling: `current` twice, between
// `smallest` and `largest`. Small stores stay small; big ones reach huge-page blocks fast.
inline size_t nextBulkSize(size_t current, size_t smallest, size_t largest) {
  size_t next = current == 0 ? smallest : current * 2;
  return next < smallest ? smallest : next > largest ? largest : next;
}

}  // namespace quorin
