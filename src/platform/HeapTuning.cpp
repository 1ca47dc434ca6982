#include "platform/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane {

void tuneHeapForLargeVaults()
{
#if defined(__GLIBC__)
    // Fixed values also end glibc's sliding mmap threshold, so set all three together.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

} // namespace korvane
