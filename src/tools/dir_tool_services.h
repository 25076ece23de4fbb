// What the directory report and the directory deleter work with: the main window as they see
// it, the results folder the report fills, and the bundle of records and services of one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qob {

class MessageService;
class ResultList;
class WindowServices;
struct ClipboardPattern;
struct MetaCharSet;
struct SearchRun;
struct TextSearchSpec;

// The main window as a directory tool sees it. Every call may come from the tool's thread; the
// window carries it over to its own. The defaults do nothing.
class DirToolWindow {
public:
    virtual ~DirToolWindow() = default;
    // The counters and status fields back to their start.
    virtual void ResetStatus() {}
    // The labels of the first two counter fields ("Files:", "Dirs :").
    virtual void SetCounterLabels(std::string_view, std::string_view) {}
    // Counter field 1 or 2 shows value; called often, so it must not wait.
    virtual void SetCounter(int /*field*/, std::int64_t /*value*/) {}
    // The first status line (the directory being read) and the small drive field.
    virtual void SetStatusLine(std::string_view) {}
    virtual void SetDriveField(std::string_view) {}
    // Off at the start of a run, on at its end (also the Stop button, which a stop switched
    // off).
    virtual void EnableSearchControls(bool) {}
    virtual void EnableSearchMenus(bool) {}
    // The buttons that act on a found file line (search, editor, program, delete, shell).
    virtual void DisableLineActions() {}
    // The buttons of the batch maker and of printing the result list.
    virtual void EnableBatchAndPrint(bool) {}
    // The result list holds a directory listing (the line actions treat lines as directories).
    virtual void SetDirectoryListing() {}
    // The search button as the drives allow, the focus to the result list's first line.
    virtual void FocusResults() {}
};

// The desktop folder the report puts each reported directory into while the main window's
// folder switch is on.
class ToolFolder {
public:
    virtual ~ToolFolder() = default;
    virtual bool SwitchedOn() = 0;
    // Whether the folder is being filled from the result list (a run would share it).
    virtual bool Filling() { return false; }
    // Sets the folder up for a run; false: the run goes on without it.
    virtual bool Prepare() = 0;
    virtual void AddObject(std::string_view dosPath) = 0;
    virtual void Finish() = 0;
};

// Everything one run of a tool reads and writes; alive for the whole run.
struct DirToolServices {
    SearchRun& run; // Running and the four stop flags
    ResultList& results;
    MessageService& messages;
    WindowServices& windows;
    DirToolWindow& window;
    // Refreshed at the end of a run, as after a search (both or neither).
    TextSearchSpec* spec = nullptr;
    MetaCharSet* meta = nullptr;
    // The clipboard dialog's record of its Use buttons, kept in step with them.
    ClipboardPattern* clipboard = nullptr;
    ToolFolder* folder = nullptr; // none: no folder is filled
};

// The longest path a tool forms or shows (the entry fields' limit); a deeper directory is
// reported as a path that cannot be read, never cut short.
inline constexpr std::size_t kDirToolPathLimit = 260;

} // namespace qob
