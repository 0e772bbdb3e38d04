/*
 * Sets glibc's mmap threshold once per process, through a static local's initialiser.
 */
#include "toolkit/pictures/large_blocks.h"

#include <malloc.h>

namespace tk {

void returnLargeBlocksToSystem()
{
    static const bool set = mallopt(M_MMAP_THRESHOLD, int(largeBlockBytes)) != 0;
    (void)set;
}

} // namespace tk
