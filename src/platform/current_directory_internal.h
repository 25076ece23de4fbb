// Inside the platform layer only: what DOS path completion needs of the current directories.
#pragma once

#include <string>

namespace qob::platform {

// The current drive letter ('A'..'Z'), or 0 when no drive is mapped at all.
char CurrentDriveLetter();

// The current directory of a drive, drive-relative with backslashes ("" for the root,
// "OS2\DLL" below it).
std::string CurrentDirOf(char driveLetter);

} // namespace qob::platform
