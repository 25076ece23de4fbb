// Activation, batch runs from the list and deletion of found files.
#include "command/result_line_actions.h"

#include "platform/dos_path.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "shell/client_data.h"
#include "system/message_service.h"
#include "system/system_services.h"
#include "system/text_utils.h"

namespace qob {
namespace {

// Carries out what the user asks of a line in the result list. ActivateResultLine first turns a
// hit line into its file line, then ActivateFileLine picks the editor, a batch run, a program
// start or the desktop. The hit's line number and search string travel through the shared editor
// settings, where lineInfoSet tells the later steps that they are already filled in. Desktop opens
// are remembered with their hit, so that DesktopOpenFailed can hand the file to the editor
// afterwards. Deletion is separate and removes the file first, then its lines in the list.
constexpr std::size_t kSearchStringLimit = 261;
// The mask for writing saved attributes back after a failed delete; other bits of the status read
// from the file are left out.
constexpr std::uint32_t kSettableAttributes = platform::FILE_READONLY | platform::FILE_HIDDEN |
                                              platform::FILE_SYSTEM | platform::FILE_DIRECTORY |
                                              platform::FILE_ARCHIVED;

// Whether two DOS names name the same file (the desktop hands back the name it was given in
// the host's spelling).
bool SameFile(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Testing hostA first keeps two names that both have no host path from comparing as equal.
    const std::optional<std::string> hostA = platform::DosToHostPath(a);
    return hostA && hostA == platform::DosToHostPath(b);
}

// The visitor returns true to go on and false to stop, so the first equal line wins; -1 means
// there is none.
int IndexOfLine(const ResultList& results, const std::string& text) {
    int found = -1;
    results.VisitLines(0, results.Count(), [&](int index, const std::string& line) {
        if (line != text) return true;
        found = index;
        return false;
    });
    return found;
}

} // namespace

ResultLineActions::ResultLineActions(ResultList& results, LauncherContext& launchers,
                                     LineActionDialogs& dialogs, ClientData& records)
    : results_(results), launchers_(launchers), dialogs_(dialogs), records_(records) {}

MessageService& ResultLineActions::Messages() const {
    return launchers_.starter.messages;
}

// Callers pass mode 2 with a hit line and mode 1 with a file line. The working options and the
// search record are read at the time of the call.
std::optional<HitLocation> ResultLineActions::FindHit(int index, int mode) const {
    const TextSearchSpec& text = records_.textSearchSpec;
    return results_.FindHitLineNumber(index, mode, records_.workingOptions.DispFoundLine != 0,
                                      AnyReplaceOn(text, ComputeStringCount(text)));
}

// Without a hit the fields are reset to 0 and empty, so the editor doesn't get the place of an
// earlier activation. lineInfoSet is left to the caller.
void ResultLineActions::SetLineInfo(const std::optional<HitLocation>& hit) {
    EditorSettings& editor = launchers_.editor;
    editor.lineNumber = hit ? hit->lineNumber : 0;
    editor.searchString = hit ? LimitText(hit->searchString, kSearchStringLimit) : std::string();
}

void ResultLineActions::ActivateResultLine(std::string_view line, int index,
                                           const LineActionFlags& flags) {
    EditorSettings& editor = launchers_.editor;
    const std::string text(line);
    if (DecideActivation(text, flags) != LineActivation::FileLineOfHit) {
        ActivateFileLine(text, index, flags);
    } else if (const int fileIndex = results_.FileLineOf(index); fileIndex >= 0) {
        // The file line is acted on here and now, as an Enter on it would be (no button's
        // request), with the hit of this line when it tells one.
        if (const std::optional<HitLocation> hit = FindHit(index, 2)) {
            SetLineInfo(hit);
            // Keeps Edit and the desktop branch from looking up a hit again from the file line,
            // which would replace the one the user chose. Without a hit here the flag stays off
            // and they do look it up.
            editor.lineInfoSet = 1;
        }
        const std::string fileLine = results_.Line(fileIndex);
        // The file line is selected only while it is acted on; the selection returns to the hit
        // line afterwards.
        results_.Select(fileIndex);
        LineActionFlags enter = flags;
        enter.editorRequest = false;
        enter.startRequest = false;
        ActivateFileLine(fileLine, fileIndex, enter);
        results_.Select(index);
    }
    // The line information belonged to this activation only.
    editor.lineInfoSet = 0;
}

void ResultLineActions::ActivateFileLine(const std::string& line, int index,
                                         const LineActionFlags& flags) {
    // The decision is made anew because the caller may have changed both the line and the flags. A
    // line that is still a hit line does nothing here, so the two methods can't call each other in
    // circles.
    switch (DecideActivation(line, flags)) {
    case LineActivation::Nothing:
    case LineActivation::FileLineOfHit:
        return;
    case LineActivation::Edit:
        Edit(line, index);
        return;
    case LineActivation::RunBatch:
        RunBatchFromList(line);
        return;
    case LineActivation::StartProgram:
        StartProgram({line, std::nullopt, std::nullopt, kModeFoundProgram, std::nullopt},
                     launchers_.starter);
        return;
    case LineActivation::AskCommandFile:
        records_.selectedCommandFile.fileName = line;
        switch (dialogs_.AskCommandFileAction(records_.selectedCommandFile)) {
        case LineActionDialogs::CommandFileChoice::Exec:
            RunBatchFromList(line);
            return;
        case LineActionDialogs::CommandFileChoice::Edit:
            Edit(line, index);
            return;
        case LineActionDialogs::CommandFileChoice::Cancel:
            return;
        }
        return;
    case LineActivation::OpenOnDesktop: {
        // The desktop tells only later that it could not open the file; the editor then opens
        // it at the hit known now.
        PendingOpen pending{line, std::nullopt};
        // The hit is copied into the pending entry because the editor settings are shared and may
        // hold another hit by the time a failure is reported.
        if (launchers_.editor.lineInfoSet)
            pending.hit = HitLocation{launchers_.editor.lineNumber, launchers_.editor.searchString};
        else
            pending.hit = FindHit(index, 1);
        if (!launchers_.starter.sessions.OpenThroughDesktop(line, "")) {
            Edit(line, index);
            return;
        }
        pendingOpens_.push_back(std::move(pending));
        // Bounds the queue by dropping the oldest entry; a late failure for that file then finds
        // no match in DesktopOpenFailed.
        if (pendingOpens_.size() > kPendingDesktopOpens) pendingOpens_.pop_front();
        return;
    }
    }
}

void ResultLineActions::Edit(const std::string& file, int index) {
    if (!launchers_.editor.lineInfoSet) SetLineInfo(FindHit(index, 1));
    EditFoundFile(file, launchers_);
}

bool ResultLineActions::DesktopOpenFailed(std::string_view file) {
    // Goes from the newest entry to the oldest, so a file opened twice is edited at the hit of the
    // latest open. Only that entry is removed.
    for (auto it = pendingOpens_.rbegin(); it != pendingOpens_.rend(); ++it) {
        if (!SameFile(it->file, file)) continue;
        // Copied because the erase below destroys the element. A reverse iterator's base lies one
        // element further on, hence the std::next before base().
        const PendingOpen pending = *it;
        pendingOpens_.erase(std::next(it).base());
        SetLineInfo(pending.hit);
        EditFoundFile(pending.file, launchers_);
        return true;
    }
    return false;
}

void ResultLineActions::RunBatchFromList(std::string_view file) {
    const LineFileType type = FileTypeOf(file);
    // A line of another type is left without a word, while a refused name has already been
    // reported by CheckPassableName.
    if (!IsBatchFileType(type) || !CheckPassableName(file, Messages())) return;
    // A reference to the shared record: what the dialog writes there goes into the request and is
    // still there afterwards.
    BatchArguments& arguments = records_.batchArguments;
    if (!dialogs_.AskBatchArguments(file, arguments)) {
        ShowError(Messages(), type == LineFileType::CommandFile
                                  ? "You canceled running the .CMD batch file."
                                  : "You canceled running the .BAT batch file.");
        return;
    }
    StartProgram(*BatchFromListRequest(file, arguments.arguments), launchers_.starter);
}

bool ResultLineActions::DeleteSelectedFile() {
    const int index = results_.Selected();
    const std::string path = results_.Line(index);
    if (index < 0 || !IsFileNameLine(path)) return false;
    MessageBox box;
    box.text = FormatText("Ok to delete File %s?", path.c_str());
    box.caption = "QOB V7.5a Notification Message";
    box.buttons = MessageButtons::OkCancel;
    // Cancel is the default, so a hasty Enter deletes nothing.
    box.defaultButton = MessageButton::Cancel;
    box.icon = MessageIcon::Question;
    if (Messages().Show(box) != MessageButton::Ok) return false;

    platform::ReturnCode rc = platform::DeleteFile(path);
    if (rc != platform::NO_ERROR) {
        // A read-only file may refuse the first attempt, so the attributes are cleared for a
        // second one. They are read beforehand, since they could not be recovered after clearing.
        // The error shown is that of the second attempt.
        platform::FileStatus before;
        const bool known = platform::QueryPathInfo(path, before) == platform::NO_ERROR;
        const bool cleared = ClearAttributes(path);
        rc = platform::DeleteFile(path);
        if (rc != platform::NO_ERROR) {
            // The file stays as it was.
            if (known && cleared)
                platform::SetPathAttributes(path, before.attrFile & kSettableAttributes);
            ShowError(Messages(), FormatText("Can't delete file %s! DosDelete Error %i.",
                                             path.c_str(), static_cast<int>(rc)));
            return false;
        }
    }
    // The list may have changed while the question was up.
    const int at = results_.Line(index) == path ? index : IndexOfLine(results_, path);
    // A line that moved from 5 to 3 is found again by its text. When it is gone, the list is left
    // alone, but the file counts as deleted and removePath is still called if set.
    if (at >= 0) results_.DeleteFileBlock(at);
    if (removePath) removePath(path);
    return true;
}

} // namespace qob
