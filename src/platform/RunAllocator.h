#pragma once

// How the C library allocates in a run without windows. Needs the C library only: the program
// sets it before it loads the run library, and the benchmarks of what such a run does set it
// too, so that they measure the run as it is.
#include <cstdlib> // defines __GLIBC__ where it is the C library
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ps {

inline void UseShortRunAllocator()
{
#ifdef __GLIBC__
    // A run without windows is short: memory it frees stays with it for the next allocation
    // rather than going back to the system, so a large scheme read several times (by the run
    // and by a simulated printer) does not fault in fresh pages each time.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    // A thread of the run allocates from the same heap: an arena of its own would be 64 MB of
    // address space whose pages are touched one by one.
    mallopt(M_ARENA_MAX, 1);
    // A small block freed is merged with its free neighbours at once, not kept on a list of
    // its size until a later large allocation or free merges them all in one pass. Freeing a
    // large scheme's hundreds of thousands of strings otherwise went over its memory twice,
    // the second time in no useful order and long after it had left the processor's caches.
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace ps
