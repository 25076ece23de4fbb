// Directory trees for the directory tools' tests: a fresh temporary tree mapped as drives, its
// state taken whole (to show that nothing changed), and a run's services with every window
// call, box and switch recorded.
#pragma once

#include "search/result_list.h"
#include "search/search_criteria.h"
#include "shell/client_data_records.h"
#include "system/message_service.h"
#include "system/window_services.h"
#include "tools/dir_tool_services.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qob::testing {

class ToolTree {
public:
    ToolTree();
    ~ToolTree();
    ToolTree(const ToolTree&) = delete;
    ToolTree& operator=(const ToolTree&) = delete;

    // The host path of a name below the tree's root (the root itself for "").
    std::string Host(const std::string& relative) const;
    void Dir(const std::string& relative, unsigned mode = 0755) const;
    void File(const std::string& relative, const std::string& contents = "",
              unsigned mode = 0644) const;
    // A file of this size with no data written (a hole throughout).
    void Sparse(const std::string& relative, std::uint64_t size) const;
    void Link(const std::string& relative, const std::string& target) const;
    bool Exists(const std::string& relative) const;
    // Mounts the directory from onto the directory onto (a bind mount, undone when the tree
    // goes); false when the host does not allow it.
    bool BindMount(const std::string& from, const std::string& onto);
    // Blocks x 512 of a name (not following a link).
    std::uint64_t Allocated(const std::string& relative) const;
    std::uint64_t Size(const std::string& relative) const;

    // Empties the drive table and maps each letter to a directory of the tree ("" its root);
    // the first becomes the current drive, every current directory its root. The table is
    // emptied again when the tree goes.
    void MapDrives(const std::vector<std::pair<char, std::string>>& drives) const;

    // Every name below relative (links not followed) with its kind, size, mode and last write.
    std::map<std::string, std::string> Snapshot(const std::string& relative = "") const;

private:
    std::string root_;
    std::vector<std::string> mounts_;
    mutable bool drivesMapped_ = false;
};

// The main window of a run: each call as a line ("EnableSearchControls 0"), counters, status.
class RecordingToolWindow : public DirToolWindow {
public:
    void ResetStatus() override;
    void SetCounterLabels(std::string_view first, std::string_view second) override;
    void SetCounter(int field, std::int64_t value) override;
    void SetStatusLine(std::string_view text) override;
    void SetDriveField(std::string_view text) override;
    void EnableSearchControls(bool on) override;
    void EnableSearchMenus(bool on) override;
    void DisableLineActions() override;
    void EnableBatchAndPrint(bool on) override;
    void SetDirectoryListing() override;
    void FocusResults() override;

    std::vector<std::string> calls;                 // every call but the counters and status lines
    std::vector<std::string> statusLines;           // in order
    std::int64_t counters[3] = {0, 0, 0};           // fields 1 and 2 as last set
    std::function<void(std::string_view)> onStatus; // called with each status line
};

// A desktop folder that records what it is given.
class RecordingFolder : public ToolFolder {
public:
    bool on = true;
    bool prepares = true;
    bool filling = false;
    std::vector<std::string> calls;
    bool SwitchedOn() override { return on; }
    bool Filling() override { return filling; }
    bool Prepare() override;
    void AddObject(std::string_view dosPath) override;
    void Finish() override;
};

// One run's records and services.
struct ToolRig {
    RecordingMessageService messages;
    SearchRun run;
    ResultList results{run.Stops, messages};
    RecordingWindowServices windows;
    RecordingToolWindow window;
    TextSearchSpec spec;
    MetaCharSet meta;
    ClipboardPattern clipboard;
    ToolFolder* folder = nullptr;

    DirToolServices Services();
    // The report region after the three title lines, and the result region.
    std::vector<std::string> ReportLines() const;
    std::vector<std::string> ResultLines() const;
};

} // namespace qob::testing
