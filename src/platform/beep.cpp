// The beep, its count and its replaceable sink.
#include "platform/beep.h"

#include <mutex>

namespace qob::platform {
namespace {

// Records each beep under one mutex and then passes it to whichever sink is installed, so the
// count rises even when no sink is there.
std::mutex gBeepMutex;
BeepSink gSink;
BeepRecord gRecord;

} // namespace

BeepSink SetBeepSink(BeepSink sink) {
    std::lock_guard lock(gBeepMutex);
    BeepSink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

ReturnCode Beep(std::uint32_t frequency, std::uint32_t duration) {
    BeepSink sink;
    {
        std::lock_guard lock(gBeepMutex);
        ++gRecord.count;
        gRecord.lastHertz = frequency;
        gRecord.lastMilliseconds = duration;
        // The copy lets the sink run after the lock is released, so it may call SetBeepSink or
        // RecordedBeeps without deadlocking.
        sink = gSink;
    }
    if (sink) sink(frequency, duration);
    return NO_ERROR;
}

BeepRecord RecordedBeeps() {
    std::lock_guard lock(gBeepMutex);
    return gRecord;
}

void ResetRecordedBeeps() {
    std::lock_guard lock(gBeepMutex);
    gRecord = {};
}

} // namespace qob::platform
