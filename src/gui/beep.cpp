// Beeps over the platform's path, ending at the display's bell.
#include "gui/beep.h"

#include "gui/main_thread_call.h"

#include <QApplication>

namespace qob {

void Beep(unsigned hertz, unsigned milliseconds) {
    platform::Beep(hertz, milliseconds);
}

void InstallBeep() {
    platform::SetBeepSink(
        [](std::uint32_t, std::uint32_t) { PostToMainThread([] { QApplication::beep(); }); });
}

BeepRecord RecordedBeeps() {
    return platform::RecordedBeeps();
}

void ResetRecordedBeeps() {
    platform::ResetRecordedBeeps();
}

} // namespace qob
