// Help file search, program directory, file handles, attributes and reboot.
#include "system/system_services.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/current_directory.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/environment.h"
#include "platform/file_handles.h"
#include "platform/file_status.h"
#include "platform/tree_removal.h"
#include "system/message_service.h"
#include "system/text_utils.h"

// POSIX leaves this declaration to the program. It stands outside the namespace because inside it
// would name a different variable, qob::environ.
extern char** environ;

namespace qob {

std::string LocateHelpFile(std::string_view fileName) {
    std::string found;
    if (platform::SearchPath(platform::SEARCH_CUR_DIRECTORY, "", fileName, found) ==
        platform::NO_ERROR)
        return found;
    std::string drives;
    uint32_t map = platform::LogicalDriveMap();
    // Bit 0 of the map is A:, so bits 2 and 3 give "C:;D:;". A: and B: are left out. A drive
    // without a backslash means that drive's current directory, not its root.
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (map & (1u << (letter - 'A'))) drives += std::string(1, letter) + ":;";
    if (!drives.empty() &&
        platform::SearchPath(platform::SEARCH_PATH, drives, fileName, found) == platform::NO_ERROR)
        return found;
    for (const char* variable : {"PATH", "HELP"})
        if (platform::SearchPath(platform::SEARCH_ENVIRONMENT, variable, fileName, found) ==
            platform::NO_ERROR)
            return found;
    // A fresh empty string, so the result does not depend on what a failed search left in found.
    return {};
}

std::string ProgramDirectory() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    // readlink writes no terminating zero, so the length has to be passed.
    std::string host(buffer, static_cast<size_t>(length));
    // Cuts off the program's name: "/opt/qob/bin" becomes "/opt/qob". A program directly in the
    // root keeps the "/", as an empty path would not name the root.
    host.resize(host.rfind('/') == 0 ? 1 : host.rfind('/'));
    std::optional<std::string> dos = platform::HostToDosPath(host);
    if (!dos) return {};
    // A drive's root may already end with the backslash, which must not be doubled.
    if (dos->back() != '\\') *dos += '\\';
    return *dos;
}

void EnsureFileHandles(uint32_t count, MessageService& messages) {
    uint32_t current = 0;
    // A change of 0 alters nothing and only reports the present limit.
    platform::ReturnCode rc = platform::SetRelMaxFH(0, current);
    if (rc != platform::NO_ERROR) {
        ShowError(messages, FormatText("DosSetRelMaxFH error %ld", static_cast<long>(rc)));
        return;
    }
    // The limit is never lowered here, and past this point count - current is at least 1, so the
    // unsigned subtraction cannot wrap.
    if (current >= count) return;
    rc = platform::SetMaxFH(count);
    if (rc == platform::NO_ERROR) {
        uint32_t after = 0;
        rc = platform::SetRelMaxFH(static_cast<int32_t>(count - current), after);
    }
    if (rc != platform::NO_ERROR)
        ShowError(messages, FormatText("DosSetMaxFilehandles error: %i. QOB V7.5a doesn't get %i "
                                       "filehandles!",
                                       static_cast<int>(rc), static_cast<int>(count)));
}

// The return code is reduced to success or failure and no box is shown, so telling the user is up
// to the caller.
bool ClearAttributes(std::string_view fileName) {
    // Never through a link: what a link leads to may lie anywhere.
    return platform::ClearEntryAttributes(fileName) == platform::NO_ERROR;
}

void Reboot(MessageService& messages) {
    pid_t pid = 0;
    // Writable arrays, because argv takes char* and a string literal does not convert to it.
    // posix_spawnp looks the program up in PATH.
    char program[] = "systemctl";
    char verb[] = "reboot";
    char* argv[] = {program, verb, nullptr};
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    // Waiting collects the exit status and keeps the ended child from staying behind as a zombie.
    // It also blocks the caller until systemctl has finished.
    if (waitpid(pid, &status, 0) < 0) return;
    // The exit code has a meaning only after a normal exit, so that is tested first. Exit code 4
    // is shown as 4, and an end by a signal is shown as 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ShowError(messages,
                  FormatText("Error on reboot request. DosDevIOCtl Returncode was: %u.",
                             WIFEXITED(status) ? static_cast<unsigned>(WEXITSTATUS(status)) : 1u));
}

} // namespace qob
