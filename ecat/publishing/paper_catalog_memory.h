#pragma once

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ecat::publishing {

// For a process that renders hundreds of large drawings one after another (a printed book): a
// picture's buffers (48 MB for a 4000 × 3000 drawing) are kept by the allocator for the next
// picture, instead of being mapped afresh, zeroed page by page and unmapped each time, which
// costs as much as decoding the picture. The memory freed stays with the process.
inline void reuseLargePictureBuffers()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

} // namespace ecat::publishing
