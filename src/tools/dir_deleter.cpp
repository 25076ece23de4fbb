// The directory deleter's removal and run.
#include "tools/dir_deleter.h"

#include "platform/tree_removal.h"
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

using platform::ReturnCode;

// The text goes back by value, so it outlives the work string out.
std::string Grouped(std::uint64_t value) {
    std::string out;
    return UtMakeNumber(out, value, '.', '.');
}

// The heading of a directory's deleted files: "Removed files in dir C:\dir\:" for C:\dir\name.
std::string FilesHeading(const std::string& file) {
    // For "C:\dir\name" drive becomes "C:" and rest "\dir\name". Without a colon in second place
    // drive stays empty and the whole path is searched for its last backslash.
    std::string drive, rest = file;
    if (file.size() >= 2 && file[1] == ':') {
        drive = file.substr(0, 2);
        rest = file.substr(2);
    }
    const std::size_t slash = rest.rfind('\\');
    // The cut keeps the backslash: "\dir\name" has its last one at index 4, so five characters,
    // "\dir\", remain. A file in the root, "\name", gives "\", and a name without a backslash
    // gives an empty directory.
    const std::string directory = slash == std::string::npos ? "" : rest.substr(0, slash + 1);
    return FormatText("Removed files in dir %s%s:", drive.c_str(), directory.c_str());
}

// Removal is depth first: Remove works through the names of one directory, handing files to
// DeleteFile and subdirectories to RemoveSubdirectory, which opens the child and calls Remove
// again; RemoveItself then takes the directory out of its holder. A failure is reported and the
// walk goes on, so what could not be deleted leaves its parent to fail later in RemoveItself. One
// object serves one run, because totals and missingShown_ span the whole tree.
class TreeDeletion {
public:
    TreeDeletion(DirToolServices& s, std::string driveRoot)
        : s_(s), driveRoot_(std::move(driveRoot)) {}

    // Removes the open directory dir (path D), which lies in holder under name. holderInTree:
    // holder is part of the tree (it may be made writable to remove dir).
    void Remove(const std::string& path, platform::TreeDirectory& dir,
                platform::TreeDirectory& holder, const std::string& name, bool holderInTree);
    // A directory that could not be read: the missing-path message, once per run.
    void FindFailed(const std::string& path, ReturnCode rc);

    // Read by DeleteDirectoryTree after the walk; a stopped run leaves here what was done up to
    // the stop.
    DirDeleterTotals totals;

private:
    // Each Remove call has its own on the stack, so the count and the heading of a directory do
    // not mix with those of its subdirectories.
    struct DirectoryState {
        std::uint64_t files = 0; // deleted directly in the directory
        bool heading = false;    // its heading is written
    };

    // The flag is loaded anew at every check, so a stop set while a message box is open is seen by
    // the next step.
    bool Stopped() const { return s_.run.Stops.Deleter.load(); }
    // state belongs to the parent, not to the subdirectory: it is used when name turns out to be a
    // file after all and is deleted as one of the parent's.
    void RemoveSubdirectory(platform::TreeDirectory& parent, const std::string& name,
                            const std::string& path, DirectoryState& state);
    void DeleteFile(int directoryFd, const std::string& name, const std::string& path,
                    DirectoryState& state);
    // id identifies the directory that was opened and emptied, so that the removal does not rest
    // on the name alone.
    void RemoveItself(platform::TreeDirectory& holder, const std::string& name, platform::FileId id,
                      const std::string& path, std::uint64_t files, bool holderInTree);
    void DirectoryFailed(const std::string& path, ReturnCode rc);

    DirToolServices& s_;
    // Made the current directory when the program itself sits in a directory to be removed.
    std::string driveRoot_;
    bool missingShown_ = false;
};

// Later failures in the same run return silently. Neither they nor the first one touch the totals
// or the result list; the message box is the whole report.
void TreeDeletion::FindFailed(const std::string& path, ReturnCode rc) {
    if (Stopped() || missingShown_) return;
    missingShown_ = true;
    // The pattern serves here for its first two characters, the drive: "C:\dir\*.*" gives "C:".
    const std::string pattern = FindPattern(path);
    ShowError(s_.messages,
              FormatText("Path %s doesn't exist on drive %s!\nQOB V7.5a will continue without any "
                         "further Messages.\nDosFindFirst error=%d",
                         path.c_str(), pattern.substr(0, 2).c_str(), static_cast<int>(rc)));
}

void TreeDeletion::Remove(const std::string& path, platform::TreeDirectory& dir,
                          platform::TreeDirectory& holder, const std::string& name,
                          bool holderInTree) {
    // Every name first: deleting while reading could make the directory skip some.
    std::vector<platform::TreeEntry> entries;
    // The result is kept for later: the names that were read are worked through first, and the
    // read error is shown after them.
    const ReturnCode readRc = dir.ReadAll(entries);
    DirectoryState state;
    for (const platform::TreeEntry& entry : entries) {
        if (Stopped()) break;
        const std::string child = ChildPath(path, entry.name);
        // Files and links go whatever their name. The test for a leading dot applies to
        // directories alone, and a directory skipped by it is neither counted nor reported.
        if (!entry.isDirectory)
            DeleteFile(dir.Fd(), entry.name, child, state);
        else if (entry.name[0] != '.')
            RemoveSubdirectory(dir, entry.name, child, state);
    }
    if (readRc != platform::NO_ERROR && !Stopped())
        ShowError(s_.messages, FormatText("DosFindNextError: %d", static_cast<int>(readRc)));
    // The id is taken while the directory is still open, then the handle is closed before the
    // removal. RemoveItself gets the id to recognise the same directory under name.
    const platform::FileId id = dir.Id();
    dir.Close();
    // After a stop the directory stays, even if it is empty by now, and is not counted as a
    // failure.
    if (Stopped()) return;
    RemoveItself(holder, name, id, path, state.files, holderInTree);
}

void TreeDeletion::RemoveSubdirectory(platform::TreeDirectory& parent, const std::string& name,
                                      const std::string& path, DirectoryState& state) {
    s_.window.SetStatusLine(FindPattern(path));
    if (Stopped()) return;
    // The limit is tested before the open, so a branch whose path is too long is left untouched as
    // a whole.
    if (path.size() > kDirToolPathLimit) {
        FindFailed(path, platform::ERROR_FILENAME_EXCED_RANGE);
        return;
    }
    platform::RemovalCalls().Entering(parent.Fd(), name);
    platform::TreeDirectory child;
    // The child is opened by its name relative to the open parent; path serves for the display,
    // the messages and the length test.
    const ReturnCode rc = child.OpenChild(parent, name);
    if (rc == platform::ERROR_NOT_SAME_DEVICE) {
        // Another mount: not entered, and not removed.
        DirectoryFailed(path, platform::ERROR_ACCESS_DENIED);
        // Counted as not removed under the access-denied text; the return keeps Remove from being
        // called for what lies there.
        return;
    }
    if (rc == platform::ERROR_PATH_NOT_FOUND) {
        // No longer a directory (a link put in its place, say): it goes as what it is now.
        platform::TreeEntry now;
        // The entry is looked at afresh, as the listing is out of date. If the look fails, or
        // finds a directory again, control falls through to FindFailed below.
        if (parent.StatusOf(name, now) == platform::NO_ERROR && !now.isDirectory) {
            DeleteFile(parent.Fd(), name, path, state);
            return;
        }
    }
    if (rc != platform::NO_ERROR) {
        FindFailed(path, rc);
        return;
    }
    // The parent belongs to the tree here, so RemoveItself may make it writable if removing the
    // child is denied.
    Remove(path, child, parent, name, true);
}

void TreeDeletion::DeleteFile(int directoryFd, const std::string& name, const std::string& path,
                              DirectoryState& state) {
    if (Stopped()) return;
    platform::TreeRemovalCalls& calls = platform::RemovalCalls();
    // The name is resolved in the open directory, not through the full path, which is there for
    // the messages and the list.
    ReturnCode rc = calls.DeleteEntry(directoryFd, name);
    if (rc != platform::NO_ERROR) {
        // Read-only and the like: normal attributes, a directory the owner may change, and
        // once more.
        calls.ClearAttributes(directoryFd, name);
        // The results of both preparations are ignored, since the second delete decides. Its
        // return code replaces the first one and selects the message below.
        calls.AllowChanges(directoryFd);
        rc = calls.DeleteEntry(directoryFd, name);
    }
    if (rc != platform::NO_ERROR) {
        // Counted before the stop check, so that the total is right even when the message and the
        // list lines are left out.
        ++totals.filesNotDeleted;
        if (Stopped()) return;
        std::string message;
        // This label stays for codes without a case of their own; the three cases replace it
        // together with the message.
        const char* label = "DosDelete Error (file not deleted):";
        switch (rc) {
        case platform::ERROR_FILE_NOT_FOUND:
            message = FormatText("File %s not found!", path.c_str());
            label = "File not found:";
            break;
        case platform::ERROR_CURRENT_DIRECTORY:
            message = FormatText("You're sitting on directory %s!", path.c_str());
            label = "Directory currently in use:";
            break;
        case platform::ERROR_SHARING_VIOLATION:
            message = FormatText("Sharing violation on File %s!", path.c_str());
            label = "Sharing violation:";
            break;
        default:
            message =
                FormatText("DosDelete Error % d on file %s!", static_cast<int>(rc), path.c_str());
            break;
        }
        ShowError(s_.messages, message);
        s_.results.AddResultLine(label);
        s_.results.AddResultLine(FormatText("---> %s ", path.c_str()));
        return;
    }
    // The heading waits for the first successful deletion, so a directory in which nothing was
    // deleted gets none.
    if (!state.heading) {
        state.heading = true;
        s_.results.AddResultLine(FilesHeading(path));
    }
    s_.results.AddResultLine(path);
    // Two counts are kept: state.files for the directory's own "Number of Files" line,
    // totals.deletedFiles for the whole tree.
    ++state.files;
    ++totals.deletedFiles;
    ++s_.run.EntriesSeen;
}

// Up to three attempts are made, each retry answering one particular error. The order matters: a
// retry after leaving the current directory may still end in access denied, which the next step
// then handles.
void TreeDeletion::RemoveItself(platform::TreeDirectory& holder, const std::string& name,
                                platform::FileId id, const std::string& path, std::uint64_t files,
                                bool holderInTree) {
    platform::TreeRemovalCalls& calls = platform::RemovalCalls();
    ReturnCode rc = platform::NO_ERROR;
    platform::TreeEntry there;
    // Outside the tree only the directory that was opened is removed, nothing put in its place.
    if (!holderInTree && (holder.StatusOf(name, there) != platform::NO_ERROR || there.id != id))
        rc = platform::ERROR_PATH_NOT_FOUND;
    // Skipped when the check above failed; ERROR_PATH_NOT_FOUND matches neither retry and goes
    // straight to DirectoryFailed.
    if (rc == platform::NO_ERROR) rc = calls.RemoveDirectory(holder.Fd(), name, id);
    if (rc == platform::ERROR_CURRENT_DIRECTORY) {
        // The program's own current directory: the drive's root becomes it, and once more.
        SetDriveAndDirectory(driveRoot_, s_.messages);
        rc = calls.RemoveDirectory(holder.Fd(), name, id);
    }
    // The holder of the top directory lies outside the tree, so its permissions are left alone and
    // the denial stands. If AllowChanges fails, the old rc is kept for the report.
    if (rc == platform::ERROR_ACCESS_DENIED && holderInTree &&
        calls.AllowChanges(holder.Fd()) == platform::NO_ERROR)
        rc = calls.RemoveDirectory(holder.Fd(), name, id);
    if (rc != platform::NO_ERROR) {
        DirectoryFailed(path, rc);
        return;
    }
    // files counts what was deleted directly in this directory; the files of its subdirectories
    // stand in their own blocks.
    s_.results.AddResultLines(
        {"Removed directory:", FormatText("%s ", path.c_str()),
         FormatText("Number of Files:  %lu", static_cast<unsigned long>(files))});
    ++totals.removedDirectories;
    // In this tool FilesFound carries the number of removed directories, narrowed to 32 bits.
    s_.run.FilesFound = static_cast<std::int32_t>(totals.removedDirectories);
    s_.window.SetCounter(2, static_cast<std::int64_t>(totals.removedDirectories));
}

// Also called for a directory on another mount, where no removal was tried. The count comes before
// the stop check, so a failure during a stop still reaches the totals.
void TreeDeletion::DirectoryFailed(const std::string& path, ReturnCode rc) {
    ++totals.directoriesNotRemoved;
    if (Stopped()) return;
    std::string message;
    const char* label = "Directory not removed:";
    // Only the not-found case changes the label; the others differ in the message box alone.
    switch (rc) {
    case platform::ERROR_PATH_NOT_FOUND:
        message = FormatText("Directory %s was not found!", path.c_str());
        label = "Directory not found:";
        break;
    case platform::ERROR_ACCESS_DENIED:
        message = FormatText("Can't remove Directory %s!", path.c_str());
        break;
    case platform::ERROR_CURRENT_DIRECTORY:
        message = FormatText("Somebody (you?) is sitting on Directory %s!", path.c_str());
        break;
    default:
        message = FormatText("DosRemoveDirectory error %d on Dir %s!\n", static_cast<int>(rc),
                             path.c_str());
        break;
    }
    ShowError(s_.messages, message);
    s_.results.AddResultLine(label);
    s_.results.AddResultLine(FormatText("---> %s ", path.c_str()));
}

// True when the deletion may not go ahead (the box was shown and the stop flag set).
bool Refused(DirToolServices& s, const std::string& path, const platform::TreeTop& top) {
    std::string text;
    if (top.isLink)
        text = FormatText("%s is a symbolic link. QOB V7.5a doesn't delete through links!",
                          path.c_str());
    else if (top.holdsDriveRoot)
        text =
            FormatText("No crimes on hard disk! QOB V7.5a doesn't delete drive %s", path.c_str());
    else
        return false;
    ShowError(s.messages, text);
    s.run.Stops.Deleter = true;
    return true;
}

} // namespace

// The order is: resolve and open, refuse, ask, write the report head, delete, write the totals. A
// refusal returns before any report line, whereas Cancel or an earlier stop still gets the head
// and the totals.
DirDeleterTotals DeleteDirectoryTree(DirToolServices& s, const std::string& path) {
    const ToolPath resolved = ResolveToolPath(path);
    const std::string& shown = resolved.dosPath;
    TreeDeletion deletion(s, DriveRootOf(shown));
    platform::TreeTop top;
    // Stands for a path that did not resolve. The question is still asked then, and FindFailed
    // reports the path afterwards.
    ReturnCode openRc = platform::ERROR_PATH_NOT_FOUND;
    if (resolved.found) openRc = platform::OpenTreeTop(resolved.hostPath, top);
    // Refused on what the path really is, before anything is asked; after a stop nothing is
    // asked at all.
    if (!s.run.Stops.Deleter) {
        // Nothing has been removed yet, so the totals returned here are all zero.
        if (Refused(s, shown, top)) return deletion.totals;
        MessageBox box;
        box.text = FormatText("Do you want to remove all directories and files contained in %s?",
                              shown.c_str());
        box.caption = "QOB V7.5a Notification Message";
        box.buttons = MessageButtons::OkCancel;
        box.defaultButton = MessageButton::Ok;
        box.icon = MessageIcon::Question;
        // Any answer but Ok counts as a no and sets the same flag as a stop during the run, which
        // skips the removal below.
        if (s.messages.Show(box) != MessageButton::Ok) s.run.Stops.Deleter = true;
    }

    s.results.AddReportLine("Remove all directories and files in:");
    s.results.AddReportLine(FormatText("    %s", shown.c_str()));
    s.results.AddReportLine("Report...");

    s.window.SetStatusLine(FindPattern(shown));
    if (!s.run.Stops.Deleter) {
        // Overrides even a successful open, so a path over the limit ends in FindFailed and not in
        // Remove.
        if (shown.size() > kDirToolPathLimit) openRc = platform::ERROR_FILENAME_EXCED_RANGE;
        if (openRc != platform::NO_ERROR)
            deletion.FindFailed(shown, openRc);
        else
            deletion.Remove(shown, top.directory, top.holder, top.name, false);
    }

    // A reference into deletion, which lives until the function ends; the return copies the totals
    // out.
    const DirDeleterTotals& t = deletion.totals;
    s.results.AddReportLine(
        FormatText("Total removed directories:         %s", Grouped(t.removedDirectories).c_str()));
    s.results.AddReportLine(FormatText("Total not removed directories:     %s",
                                       Grouped(t.directoriesNotRemoved).c_str()));
    s.results.AddReportLine(
        FormatText("Total deleted files:               %s", Grouped(t.deletedFiles).c_str()));
    s.results.AddReportLine(
        FormatText("Total not deleted files:           %s", Grouped(t.filesNotDeleted).c_str()));
    return t;
}

// BeginToolRun has to come first, as it starts the report to which the deletion adds its lines;
// EndToolRun and the dialog's buttons follow once the totals are written.
void RunDirDeleter(DirToolServices& s, const std::string& path) {
    BeginToolRun(s, "Del. Files:", "Del. Dirs :");
    // Only the drive letter is used: "C:\dir" gives "C:".
    s.window.SetDriveField(ResolveToolPath(path).dosPath.substr(0, 1) + ":");
    const DirDeleterTotals totals = DeleteDirectoryTree(s, path);
    // Written once more from the totals, so the window agrees with the report at the end; during
    // the walk RemoveItself updates counter 2.
    s.window.SetCounter(1, static_cast<std::int64_t>(totals.deletedFiles));
    s.window.SetCounter(2, static_cast<std::int64_t>(totals.removedDirectories));
    EndToolRun(s, kResultKindFilesDirs);
    EnableDirectoryDeleterButtons(s.windows, true);
}

} // namespace qob
