// Heap growth through the C library's allocator settings.
#include "platform/heap_growth.h"

#include <malloc.h>

namespace qob::platform {

void GrowHeapInLargeSteps() {
    // The pad is also what a thread's own heap (one made for a thread once the first is busy)
    // starts with: such a heap otherwise takes more room a page at a time, and each step makes
    // every thread of the process that touches new memory wait. 32 MB is address space only;
    // memory comes as it is used.
    static const bool padded = mallopt(M_TOP_PAD, 32 << 20) != 0;
    (void)padded;
}

} // namespace qob::platform
