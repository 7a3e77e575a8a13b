#include "platform/db/datasets/bulk_memory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace quorin {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

void BulkFree::operator()(std::byte* p) const noexcept { std::free(p); }

BulkBlock allocateBulk(size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* p = nullptr;
  if (bytes >= kHugePage) {
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
    // Only advice: where the kernel gives no huge pages, the block works as it is.
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
  } else {
    p = std::malloc(bytes);
  }
  if (!p) throw std::bad_alloc();
  return BulkBlock(static_cast<std::byte*>(p));
}

}  // namespace quorin
