#pragma once
// Large blocks of a long recording (tens of megabytes) filled right after
// they are allocated. Internal to measure/dynamic.

#include <cstddef>

namespace zyl::dpblocks {

// Offers the not yet touched block to the kernel for huge pages: filling a
// fresh block otherwise costs one page fault per 4 KiB, which dominates the
// load of a large file. Only a hint; small blocks are left alone.
void AdviseHugePages(void* data, std::size_t bytes);

} // namespace zyl::dpblocks
