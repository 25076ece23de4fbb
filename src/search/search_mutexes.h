// The mutexes a content search shares between its threads: the scheduler's four counters,
// the ReportMutex (one file's result block, and its write-back, as a whole) and the
// SummaryMutex (the summary table). Every request uses the program's protocol (10000 ms,
// then 1000 ms pauses); no thread holds two at once.
#pragma once

#include "platform/mutex.h"

namespace qob {

struct SearchMutexes {
    platform::Mutex StartedCountMutex;
    platform::Mutex FinishedCountMutex;
    platform::Mutex MemoryInUseMutex;
    platform::Mutex BigFileCountMutex;
    platform::Mutex ReportMutex;
    platform::Mutex SummaryMutex;
};

} // namespace qob
