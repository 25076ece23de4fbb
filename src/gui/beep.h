// The program's beeps sound the display's bell. Every beep is also counted, so that window tests
// can tell how often the program beeped.
#pragma once

namespace qob {

// Sounds a beep of the given pitch and length (the bell has neither; both are kept for the count).
void Beep(unsigned hertz, unsigned milliseconds);

// Routes the engine's beeps to the bell as well.
void InstallBeep();

struct BeepRecord {
    int count = 0;
    unsigned lastHertz = 0;
    unsigned lastMilliseconds = 0;
};
BeepRecord RecordedBeeps();
void ResetRecordedBeeps();

} // namespace qob
