// The program's beeps in the window layer: every one goes the platform's way (counted there),
// and the windows make that way end at the display's bell.
#pragma once

#include "platform/beep.h"

namespace qob {

// Sounds a beep of the given pitch and length (the bell has neither; both are kept for the count).
void Beep(unsigned hertz, unsigned milliseconds);

// Makes every beep of the process sound the display's bell.
void InstallBeep();

// The platform's count of beeps, for window tests.
using BeepRecord = platform::BeepRecord;
BeepRecord RecordedBeeps();
void ResetRecordedBeeps();

} // namespace qob
