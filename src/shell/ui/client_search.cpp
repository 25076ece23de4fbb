// The client window's search: the start, stop or reset, and the end of the search thread. What
// the search reads is settled before its thread starts; from then until the window has seen the
// thread end, the window writes none of it and keeps the controls that edit it disabled.
#include "shell/ui/client_window.h"

#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "gui/window_helpers.h"

#include <QEventLoop>
#include <QListWidget>
#include <QPointer>

namespace qob {

using namespace ids;

void ClientWindow::StartSearch() {
    SearchRun& run = engine_.run;
    // While an accepted exit waits for the threads, the window still dispatches: a search
    // started then would run on the records the exit releases.
    if (run.Running || searchActive_ || exiting_) {
        Beep(440, 100);
        return;
    }
    SearchInputs& in = engine_.inputs;
    in.Pattern = LocalText(FieldText(kPatternField), kPatternLimit);
    in.SearchPath = LocalText(FieldText(kSearchPathField), kSearchPathLimit);
    in.EnvName = LocalText(FieldText(kEnvVariableField), kEnvNameLimit);
    in.Environment = Checked(kEnvironmentBox);
    in.DirsOnly = Checked(kDirsOnlyBox);
    in.NoSubdirs = Checked(kNoSubdirsBox);
    in.Exclude = Checked(kExcludeBox);
    in.AllDrives = Checked(kAllDrivesBox);
    SyncDriveSelection();
    const bool dirsOnly = in.DirsOnly != 0;
    // String 1 as its fields show it; the driver prepares the slots from here on.
    if (!dirsOnly) SearchTextChanged();
    if (CheckSearchInputs(in, engine_.patterns, Messages())) return;
    if (AnyReplaceOn(engine_.text, ComputeStringCount(engine_.text)) &&
        !CheckReplaceLoop(engine_.text, 0, 1, Messages()))
        return;
    editorRequest = false;
    programRequest = false;
    run.Running = true;
    run.Stops.ClearAll();
    EnableSearchMenus(false);
    contentSearch_ = AnyInUse(engine_.text, ComputeStringCount(engine_.text));
    searchActive_ = true;
    int rc = engine_.startSearch ? engine_.startSearch(dirsOnly) : 0;
    if (rc != 0) {
        // The window stays usable: nothing was disabled for a search that never ran.
        searchActive_ = false;
        run.Running = false;
        EnableSearchMenus(true);
        ShowThreadError(dirsOnly ? "DirSearch_Proc" : "Drives_Select_Proc", rc);
        return;
    }
    directoryListing = dirsOnly;
    contentSearch = contentSearch_;
    // The thread's end is learnt from a call posted to this thread: it cannot have been seen
    // yet, so the controls go off for the whole run.
    EnableSearchControls(false);
}

void ClientWindow::StopOrReset() {
    SearchRun& run = engine_.run;
    if (run.Running || searchActive_ || run.ThreadsFinished != 0 || engine_.FolderFilling()) {
        Enable(kStopButton, false);
        run.Stops.SetAll();
        engine_.records->wpsFolderSettings.stopFilling = 1;
        if (searchActive_ && engine_.stopSearch) engine_.stopSearch();
        return;
    }
    EnableSearchControls(false);
    for (int id : {kPatternField, kSearchTextField, kSearchPathField, kReplaceField, kDirsOnlyBox,
                   kSearchPathButton, kDrivesList})
        Enable(id, true);
    // The environment field only while "Environment" is ticked, as the box itself has it.
    Enable(kEnvVariableField, Checked(kEnvironmentBox));
    for (int id :
         {kSearchPathField, kPatternField, kEnvVariableField, kSearchTextField, kReplaceField})
        SetFieldText(id, QString());
    Enable(kSearchButton, false);
    FindControl<QListWidget>(this, kDrivesList)->clearSelection();
    SyncDriveSelection();
    ApplyCheckBoxRules();
}

void ClientWindow::SearchThreadEnded() {
    // The guard was made on this window's own thread; the search thread only copies it.
    PostToMainThread([self = self_] {
        if (self) self->OnSearchThreadEnded();
    });
}

void ClientWindow::OnSearchThreadEnded() {
    if (!searchActive_) return;
    searchActive_ = false;
    if (engine_.joinSearch) engine_.joinSearch();
    if (!destroying_) EndOfSearch();
    if (searchEndWait_) searchEndWait_->quit();
}

void ClientWindow::StopAndWaitForSearch() {
    engine_.run.Stops.SetAll();
    if (!searchActive_) return;
    if (engine_.stopSearch) engine_.stopSearch();
    // The thread may need this thread meanwhile (its boxes and window calls): wait by
    // dispatching until its end arrives here.
    QEventLoop wait;
    searchEndWait_ = &wait;
    wait.exec();
    searchEndWait_ = nullptr;
}

} // namespace qob
