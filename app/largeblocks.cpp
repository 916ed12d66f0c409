#include "app/largeblocks.h"

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    // A threshold set here stays as set. Below a mebibyte, the many blocks
    // of widgets and text layouts stay in the heap, where they are quicker
    // to make.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
