// The beep (DosBeep), the one path every beep of the program takes: counted here, then handed
// to a replaceable sink. The windowing layer plugs in the display's bell; without a sink (the
// engine alone, tests) a beep is only counted.
#pragma once

#include "platform/return_codes.h"

#include <cstdint>
#include <functional>

namespace qob::platform {

using BeepSink = std::function<void(std::uint32_t frequency, std::uint32_t duration)>;

// Installs a sink for the whole process (an empty one removes it) and returns the one it
// replaces: `const auto guard = InstallSeam(SetBeepSink, sink);`.
BeepSink SetBeepSink(BeepSink sink);

// Sounds frequency Hz for duration ms through the sink; safe from any thread.
ReturnCode Beep(std::uint32_t frequency, std::uint32_t duration);

// How often the program beeped since the last reset, and the last beep's pitch and length.
struct BeepRecord {
    int count = 0;
    std::uint32_t lastHertz = 0;
    std::uint32_t lastMilliseconds = 0;
};
BeepRecord RecordedBeeps();
void ResetRecordedBeeps();

} // namespace qob::platform
