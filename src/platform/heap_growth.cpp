// Heap growth through the C library's allocator settings.
#include "platform/heap_growth.h"

#include <malloc.h>

namespace qob::platform {

void GrowHeapInLargeSteps() {
    static const bool padded = mallopt(M_TOP_PAD, 4 << 20) != 0;
    (void)padded;
}

} // namespace qob::platform
