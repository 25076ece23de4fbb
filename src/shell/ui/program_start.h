// The program's start-up and teardown around the main frame's message loop.
#pragma once

#include <string>

namespace qob {

namespace platform {
class InstanceLock;
}

// Claims the single-copy marker; when another copy of this user runs, shows
// "QOB V7.5a is already running on your system!" and answers false.
bool ClaimSingleCopy(platform::InstanceLock& lock);

// The whole program: start-up, the message loop, teardown. Returns 0 in every case.
int RunProgram(int argc, char* argv[]);

} // namespace qob
