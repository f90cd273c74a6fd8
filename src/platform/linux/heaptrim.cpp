#include "platform/linux/heaptrim.h"

#include <limits>
#include <malloc.h>

namespace platform {

void tuneHeap()
{
    // Each thread that allocates would otherwise get an arena of its own
    // (up to eight per core), and what a reader or decoder thread freed
    // stays in its arena.
    mallopt(M_ARENA_MAX, 2);
    // A fixed threshold: glibc's own rises to the size of every mapped block
    // freed (up to 32 MB), after which a copy of some megabytes comes from
    // the arena and its pages stay there, stranded among small live blocks.
    // Setting it also fixes the trim threshold at its default.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

void trimHeap()
{
    malloc_trim(0);
}

void keepHeapToTheEnd()
{
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

} // namespace platform
