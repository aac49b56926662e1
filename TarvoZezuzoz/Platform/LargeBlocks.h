#pragma once

// How the app's process asks glibc's allocator for large blocks: pictures, fetched files, long
// lists. Each block of `ownPagesFrom` bytes or more gets pages of its own from the system, and they
// go back when it is freed. glibc starts so, but raises that threshold to the size of every such
// block freed, up to 32 MiB. From then on the pictures decoded on the workers came from the heaps the
// threads share, and a worker freeing or trimming one held a heap's lock while the window's thread
// waited to free a few bytes of text layout: 50-90 ms at a time with screenshots arriving.

#include <cstddef>

#include <malloc.h>

namespace LargeBlocks {

inline constexpr std::size_t ownPagesFrom = 128 * 1024;

// Fixes the threshold at `ownPagesFrom` for the rest of the run, before the first thread starts:
// setting it at all turns glibc's raising of it off.
inline void keepOnPagesOfTheirOwn()
{
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, static_cast<int>(ownPagesFrom)));
}

} // namespace LargeBlocks
