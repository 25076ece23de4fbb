// Start-up and exit state and the exit check's refusals.
#include "shell/startup.h"

#include <cstdio>

namespace qob {

ShellFlags& Shell() {
    // Constructed on the first call, once even if several threads arrive together, and every
    // caller gets the same object.
    static ShellFlags flags;
    return flags;
}

SearchMutexes& SharedSearchMutexes() {
    static SearchMutexes mutexes;
    return mutexes;
}

platform::Mutex& SpoolCountMutex() {
    static platform::Mutex mutex;
    return mutex;
}

std::string SpoolingRefusalText(int32_t count) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "You have %ld thread%s open which spool%s the search results. Run QOB V7.5a "
                  "until the spooling is done.",
                  static_cast<long>(count), count >= 2 ? "s" : "", count == 1 ? "s" : "");
    return text;
}

// Only one reason is returned: while threads spool, a folder fill goes unreported, and ExitCheck
// names it only at a later attempt, when the count is 0.
ExitRefusal CheckExitRefusal(int32_t spoolThreadCount, bool folderFilling) {
    if (spoolThreadCount > 0) return ExitRefusal::Spooling;
    if (folderFilling) return ExitRefusal::FolderFilling;
    return ExitRefusal::None;
}

} // namespace qob
