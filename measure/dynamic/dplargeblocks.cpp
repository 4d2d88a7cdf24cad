/*
 * Trims a large block to its whole 4 KiB pages and advises Linux to use huge pages there;
 * elsewhere does nothing.
 */
#include "measure/dynamic/dplargeblocks.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zyl::dpblocks {

void AdviseHugePages(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kWorthIt = std::size_t(8) << 20;
    if (!data || bytes < kWorthIt)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // madvise needs a page-aligned start; rounding up here, and the end down, keeps neighbouring
    // memory out: 0x1010 gives 0x2000.
    const std::uintptr_t begin = (at + kPage - 1) & ~std::uintptr_t(kPage - 1);
    const std::uintptr_t end = (at + bytes) & ~std::uintptr_t(kPage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace zyl::dpblocks
