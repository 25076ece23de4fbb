// Process-wide state that tests change, put back however the test's scope is left: an
// environment variable, and the drive table with the current directories that belong to it.
#pragma once

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace qob::platform::testing {

// Sets an environment variable for the scope (value nullptr removes it).
[[nodiscard]] inline ScopeExit SetEnvironmentForScope(const char* name, const char* value) {
    const char* old = std::getenv(name);
    std::optional<std::string> previous;
    if (old) previous = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
    return ScopeExit([name = std::string(name), previous] {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    });
}

// The drive table and the current directories as they are now come back at the end of the
// scope (the drives first, then the directories on them).
[[nodiscard]] inline ScopeExit KeepDriveTable() {
    auto directories = std::make_shared<ScopeExit>(
        InstallSeam(ReplaceCurrentDirectories, QueryCurrentDirectories()));
    auto drives = std::make_shared<ScopeExit>(InstallSeam(ReplaceDrives, CurrentDriveRoots()));
    return ScopeExit([drives, directories] {
        drives->Run();
        directories->Run();
    });
}

} // namespace qob::platform::testing
