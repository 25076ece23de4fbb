// The beep and its replaceable sink.
#include "platform/beep.h"

#include <mutex>

namespace qob::platform {
namespace {

std::mutex gSinkMutex;
BeepSink gSink;

} // namespace

BeepSink SetBeepSink(BeepSink sink) {
    std::lock_guard lock(gSinkMutex);
    BeepSink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

ReturnCode Beep(std::uint32_t frequency, std::uint32_t duration) {
    BeepSink sink;
    {
        std::lock_guard lock(gSinkMutex);
        sink = gSink;
    }
    if (sink) sink(frequency, duration);
    return NO_ERROR;
}

} // namespace qob::platform
