// Beeps on the display's bell, counted.
#include "gui/beep.h"

#include "gui/main_thread_call.h"
#include "platform/beep.h"

#include <QApplication>

#include <mutex>

namespace qob {
namespace {

std::mutex beepMutex;
BeepRecord record;

} // namespace

void Beep(unsigned hertz, unsigned milliseconds) {
    {
        std::lock_guard lock(beepMutex);
        ++record.count;
        record.lastHertz = hertz;
        record.lastMilliseconds = milliseconds;
    }
    PostToMainThread([] { QApplication::beep(); });
}

void InstallBeep() {
    platform::SetBeepSink([](std::uint32_t hertz, std::uint32_t ms) { Beep(hertz, ms); });
}

BeepRecord RecordedBeeps() {
    std::lock_guard lock(beepMutex);
    return record;
}

void ResetRecordedBeeps() {
    std::lock_guard lock(beepMutex);
    record = {};
}

} // namespace qob
