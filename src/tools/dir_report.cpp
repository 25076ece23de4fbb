// The directory size report's walk and run.
#include "tools/dir_report.h"

#include "platform/tree_walk.h"
#include "search/result_list.h"
#include "search/search_criteria.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/text_utils.h"
#include "system/window_services.h"
#include "tools/dir_tool_run.h"

#include <vector>

namespace qob {
namespace {

std::string Grouped(std::uint64_t value) {
    std::string out;
    return UtMakeNumber(out, value, ',', '.');
}

// The formats use %lu, and a variable argument must have exactly that type; uint64_t is a
// different type on some platforms.
unsigned long Count(std::uint64_t value) {
    return static_cast<unsigned long>(value);
}

// Visit handles one directory and calls itself for each subdirectory it enters, so a directory's
// block follows those below it. The figures of a block are locals of its Visit call, while totals,
// missingShown_ and the window's counters run on across the tree. WriteBlock decides by emptyOnly_
// what is listed.
class ReportWalk {
public:
    ReportWalk(DirToolServices& s, bool emptyOnly, ToolFolder* folder)
        : s_(s), emptyOnly_(emptyOnly), folder_(folder) {}

    // Visits the top directory (by its host path; none when it was not found) or a
    // subdirectory of parent.
    void Visit(const std::string& dosPath, const std::string* hostPath,
               const platform::TreeDirectory* parent, const platform::TreeEntry* entry);

    DirReportTotals totals;

private:
    bool Stopped() const { return s_.run.Stops.DirReport.load(); }
    void FindFailed(const std::string& dosPath, platform::ReturnCode rc);
    void WriteBlock(const std::string& dosPath, std::uint64_t bytes, std::uint64_t allocated,
                    std::uint64_t files, std::uint64_t subdirectories);

    DirToolServices& s_;
    bool emptyOnly_;
    // Null when no folder is to be filled; WriteBlock then skips that step.
    ToolFolder* folder_;
    bool missingShown_ = false; // the missing-path message of this run was shown
};

// One message per run, and none after a stop. The caller then leaves out the directory's block and
// goes on with its siblings.
void ReportWalk::FindFailed(const std::string& dosPath, platform::ReturnCode rc) {
    if (Stopped() || missingShown_) return;
    missingShown_ = true;
    const std::string pattern = FindPattern(dosPath);
    ShowError(s_.messages,
              FormatText("Path %s doesn't exist on drive %s!\nQOB V7.5a will continue without any "
                         "further messages.\nDosFindFirst error=%d",
                         dosPath.c_str(), pattern.substr(0, 2).c_str(), static_cast<int>(rc)));
}

// Exactly one source is used: parent with entry for a subdirectory, hostPath for the top. entry
// must not be null when parent is given. With both parent and hostPath null the path counts as not
// found.
void ReportWalk::Visit(const std::string& dosPath, const std::string* hostPath,
                       const platform::TreeDirectory* parent, const platform::TreeEntry* entry) {
    s_.window.SetStatusLine(FindPattern(dosPath));
    if (Stopped()) return;
    platform::TreeDirectory dir;
    platform::ReturnCode rc = platform::NO_ERROR;
    // Tested before any open, so a path that is too long is reported without touching the disk.
    if (dosPath.size() > kDirToolPathLimit)
        rc = platform::ERROR_FILENAME_EXCED_RANGE;
    else if (parent)
        rc = dir.OpenChild(*parent, *entry);
    else if (hostPath)
        rc = dir.Open(*hostPath);
    else
        rc = platform::ERROR_PATH_NOT_FOUND;
    if (rc != platform::NO_ERROR) {
        FindFailed(dosPath, rc);
        return;
    }

    // The directory's own figures: sizes from subdirectories are not added in, so each file's
    // bytes enter the totals once.
    std::uint64_t bytes = 0, allocated = 0, files = 0, subdirectories = 0;
    platform::TreeEntry child;
    rc = platform::NO_ERROR;
    // A stop leaves the loop with rc still NO_ERROR, so the block below is written with what was
    // counted up to then.
    while (!Stopped()) {
        rc = dir.Next(child, true);
        if (rc != platform::NO_ERROR) break;
        if (child.isDirectory) {
            // Neither entered nor counted: dot names, and what lies on another mount.
            if (child.name[0] == '.' || !dir.SameMount(child)) continue;
            Visit(ChildPath(dosPath, child.name), nullptr, &dir, &child);
            // Counted after the visit whether or not it succeeded. A subdirectory that could not
            // be opened therefore still keeps its parent from being listed as empty.
            ++subdirectories;
            ++totals.directoriesEntered;
            s_.run.FilesFound = static_cast<std::int32_t>(totals.directoriesEntered);
            s_.window.SetCounter(2, static_cast<std::int64_t>(totals.directoriesEntered));
        } else {
            bytes += child.size;
            allocated += child.allocated;
            ++files;
            ++totals.files;
            ++s_.run.EntriesSeen;
        }
    }
    // ERROR_NO_MORE_FILES is the normal end of the listing. Any other error is shown, and this
    // directory gets no block.
    if (rc != platform::NO_ERROR && rc != platform::ERROR_NO_MORE_FILES && !Stopped()) {
        ShowError(s_.messages, FormatText("DosFindNext error=%d", static_cast<int>(rc)));
        return;
    }
    WriteBlock(dosPath, bytes, allocated, files, subdirectories);
    totals.bytes += bytes;
    totals.allocated += allocated;
}

void ReportWalk::WriteBlock(const std::string& dosPath, std::uint64_t bytes,
                            std::uint64_t allocated, std::uint64_t files,
                            std::uint64_t subdirectories) {
    std::vector<std::string> lines;
    if (!emptyOnly_) {
        // The precision 0 in %8.0lu prints a count of 0 as eight blanks; 5 gives seven blanks and
        // "5".
        lines = {dosPath, FormatText("Number of Files     %8.0lu", Count(files)),
                 FormatText("Size         %15s Bytes.", Grouped(bytes).c_str()),
                 FormatText("Allocated    %15s Bytes.", Grouped(allocated).c_str()),
                 FormatText("having                     %i Directories",
                            static_cast<int>(subdirectories))};
        s_.results.AddResultLines(std::move(lines));
        // The folder gets directories in the full mode alone; after a stop the block is still
        // written but no object is added.
        if (folder_ && !Stopped()) folder_->AddObject(dosPath);
        return;
    }
    // A directory with subdirectories is never empty, even when they are.
    if (subdirectories != 0 || bytes != 0) return;
    // Two texts for two cases: no files at all, or files whose sizes add up to 0.
    if (files == 0) {
        lines = {dosPath, "E M P T Y  Directory!",
                 FormatText("Number of Files     %8.0lu", Count(files))};
    } else {
        lines = {dosPath, "E M P T Y  Directory containing 0-Byte Size Files!"};
        // Files of size 0 may still occupy disk space. The space and the number of files are
        // listed only if they do.
        if (allocated != 0) {
            lines.push_back(
                FormatText("Allocated on Disk    %15s Bytes.", Grouped(allocated).c_str()));
            lines.push_back(FormatText("Number of Files     %8.0lu", Count(files)));
        }
    }
    s_.results.AddResultLines(std::move(lines));
    // Reached in the empty mode only, so the total stays 0 in the full report.
    ++totals.emptyDirectories;
}

DirReportTotals Walk(DirToolServices& s, const ToolPath& top, bool emptyOnly,
                     ToolFolder* folder) {
    ReportWalk walk(s, emptyOnly, folder);
    // If the root cannot be made current, the stop flag ends Visit before it opens anything; the
    // head and the totals are still written, with zeros.
    if (!SetDriveAndDirectory(DriveRootOf(top.dosPath), s.messages)) s.run.Stops.DirReport = true;
    const std::string& shown = top.dosPath;
    if (!emptyOnly) {
        s.results.AddReportLine("Get the Size of all Directories and Number of Files");
    } else {
        s.results.AddReportLine("Get all Empty Directories (empty or Files with Size 0 only)");
    }
    s.results.AddReportLine("within below Directory...");
    s.results.AddReportLine(FormatText("    %s", shown.c_str()));

    // Null for a path that did not resolve, which Visit turns into the missing-path message.
    walk.Visit(shown, top.found ? &top.hostPath : nullptr, nullptr, nullptr);

    const DirReportTotals& t = walk.totals;
    if (!emptyOnly) {
        s.results.AddReportLine(FormatText("Total %8lu Files having %15s Bytes.", Count(t.files),
                                           Grouped(t.bytes).c_str()));
        s.results.AddReportLine(
            FormatText("Total USED on DISK:         %15s Bytes", Grouped(t.allocated).c_str()));
        s.results.AddReportLine(
            FormatText("Total Dirs within %s: %8.0lu", shown.c_str(), Count(t.directoriesEntered)));
    } else {
        s.results.AddReportLine(FormatText("Total Empty Dirs within %s %8.0lu", shown.c_str(),
                                           Count(t.emptyDirectories)));
        // The total line above shows 0 as blanks because of its %8.0lu, so this line states the
        // result in words.
        if (t.emptyDirectories == 0) s.results.AddReportLine("            **** NONE ****");
    }
    return t;
}

} // namespace

// The walk alone: the window and the report are not prepared, and no folder is filled.
DirReportTotals WalkDirReport(DirToolServices& s, const std::string& path, bool emptyOnly) {
    return Walk(s, ResolveToolPath(path), emptyOnly, nullptr);
}

void RunDirReport(DirToolServices& s, const std::string& path, bool emptyOnly) {
    BeginToolRun(s, "Files:", "Dirs :");
    // A folder that cannot be set up gets nothing; the report goes on without it.
    ToolFolder* folder =
        s.folder && s.folder->SwitchedOn() && s.folder->Prepare() ? s.folder : nullptr;
    const ToolPath top = ResolveToolPath(path);
    s.window.SetDriveField(top.dosPath.substr(0, 1) + ":");
    const DirReportTotals totals = Walk(s, top, emptyOnly, folder);
    // In the empty mode the counters keep what the walk left in them.
    if (!emptyOnly) {
        s.window.SetCounter(1, static_cast<std::int64_t>(totals.files));
        s.window.SetCounter(2, static_cast<std::int64_t>(totals.directoriesEntered));
    }
    EndToolRun(s, kResultKindDirectories);
    EnableDirectoryReportButtons(s.windows, true);
    // Called only for a folder whose Prepare succeeded, after the last AddObject.
    if (folder) folder->Finish();
}

} // namespace qob
