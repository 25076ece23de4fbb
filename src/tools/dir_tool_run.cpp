// The steps the two directory tools share.
#include "tools/dir_tool_run.h"

#include "platform/dos_path.h"
#include "search/result_list.h"
#include "search/search_criteria.h"
#include "search/search_report.h"
#include "shell/client_data_records.h"
#include "system/national_formats.h"
#include "system/window_services.h"

namespace qob {
namespace {

constexpr std::string_view kRuntimeEnd = "Runtime End:   ";

// The buttons are switched even without a clipboard record, so both tools must pair off with on:
// BeginToolRun and EndToolRun do.
void SwitchClipboardUse(DirToolServices& s, bool on) {
    if (s.clipboard) {
        s.clipboard->useQuitEnabled = on ? 1 : 0;
        s.clipboard->useEnabled = on ? 1 : 0;
    }
    EnableClipboardUseButtons(s.windows, on);
}

} // namespace

// Adds a backslash only where one is missing: "C:\" and "dir" give "C:\dir", as do "C:" and "dir".
std::string ChildPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
    return path;
}

std::string FindPattern(std::string_view directory) {
    return ChildPath(directory, "*.*");
}

// Expects a path that begins with a drive: "C:\dir" gives "C:\".
std::string DriveRootOf(std::string_view dosPath) {
    return std::string(dosPath.substr(0, 2)) + "\\";
}

// When nothing is found the typed text comes back as dosPath, so that messages can show it;
// callers must test found before using hostPath.
ToolPath ResolveToolPath(std::string_view typed) {
    ToolPath path;
    const platform::ResolvedPath resolved = platform::ResolveDosPath(typed);
    if (resolved.rc != platform::NO_ERROR || !resolved.exists) {
        path.dosPath = std::string(typed);
        return path;
    }
    path.found = true;
    path.dosPath = resolved.dosPath;
    path.hostPath = resolved.hostPath;
    return path;
}

// Controls are switched off before the report starts; EndToolRun must follow to give them back.
void BeginToolRun(DirToolServices& s, std::string_view firstLabel, std::string_view secondLabel) {
    s.window.ResetStatus();
    s.window.SetCounterLabels(firstLabel, secondLabel);
    s.window.EnableSearchControls(false);
    s.window.DisableLineActions();
    SwitchClipboardUse(s, false);
    s.window.SetDirectoryListing();
    StartReport(s.results, DateTimeStamp(""));
}

void EndToolRun(DirToolServices& s, std::string_view resultKind) {
    const int end = s.results.FindLineStartingWith(kRuntimeEnd);
    // The stamp replaces the line already in the list; if there is none, nothing is added.
    if (end >= 0) s.results.SetLine(end, DateTimeStamp(kRuntimeEnd));
    s.run.Running = false;
    s.window.EnableSearchControls(true);
    s.window.EnableSearchMenus(true);
    if (s.spec && s.meta) RefreshSlotText(*s.spec, 0, *s.meta);
    s.window.FocusResults();
    // The list holds directories, not files: the batch maker and list printing stay off.
    s.window.EnableBatchAndPrint(false);
    s.results.SetResultKind(resultKind);
    // Undoes the switch-off made in BeginToolRun.
    SwitchClipboardUse(s, true);
}

} // namespace qob
