// The memory stream's hint for large blocks: transparent large pages.
#include "io/YMemoryStream.h"

#include <sys/mman.h>
#include <unistd.h>

void YMemoryStream::AdviseLargePages(uint8_t* data, int64_t size) noexcept
{
    // The advice takes whole pages: those that lie inside the block.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + static_cast<uintptr_t>(size)) & ~(page - 1);
    if (end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}
