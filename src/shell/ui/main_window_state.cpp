// The main window's state operations: what is enabled while a search or a directory tool runs
// and afterwards, the counters, the check marks of the criteria menus, and the duplicate mode.
#include "shell/ui/client_window.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "gui/pm_colours.h"
#include "gui/result_list_model.h"
#include "shell/ui/text_field_user.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

namespace qob {

using namespace ids;

namespace {

// What a search or a directory tool disables while it runs and enables again at its end.
constexpr int kSearchControls[] = {kPatternField,
                                   kSearchPathField,
                                   kSearchPathButton,
                                   kExcludeBox,
                                   kDirsOnlyBox,
                                   kEnvironmentBox,
                                   kNoSubdirsBox,
                                   kReverseButton,
                                   kAllDrivesBox,
                                   kMoreStringsButton,
                                   kMoreReplacementsButton,
                                   kMorePatternsButton,
                                   kClipboardButton,
                                   kContainerButton,
                                   kDirSizeButton,
                                   kDeleteTreeButton,
                                   kRebootButton,
                                   kMemoryButton,
                                   kBatchButton,
                                   kPrintListButton,
                                   kWriteFileButton,
                                   kDrivesList};

} // namespace

// Counters 3 and 4 and their labels are shown only for a content or duplicate search, and not with
// the big list box. A duplicate search without any search text still shows them.
void ClientWindow::ResetStatus() {
    RunOnMainThread([this] {
        const bool content = AnyInUse(engine_.text, ComputeStringCount(engine_.text));
        const bool show = !bigList && (content || engine_.DuplicateSearchOn());
        for (int id : {kCounterLabel3, kCounterLabel4, kCounter3, kCounter4})
            if (QWidget* w = FindControl(this, id)) w->setVisible(show);
        for (int id : {kCounter2, kCounter4, kCounter1, kCounter3})
            FindControl<TextFieldUser>(this, id)->SetText("0");
        // The run's numbers go to zero with the fields; otherwise EnableSearchControls(true),
        // which writes FilesFound into counter 2, would bring the old count back.
        engine_.run.ZeroCounters();
    });
}

// Works from the general to the particular: the whole list is switched first, then the exceptions
// are switched off again. Moving an exception ahead of the loop would let the loop undo it.
void ClientWindow::EnableSearchControls(bool on) {
    RunOnMainThread([this, on] {
        for (int id : kSearchControls)
            Enable(id, on);
        EnableControl(this, kFolder, on); // the check box and the button
        // Stays off even after the search has ended if the duplicate or the extremes search is on.
        Enable(kSearchTextField,
               on && !engine_.DuplicateSearchOn() && !engine_.extremes.UseExtremes);
        // String 1's options and replacement are off while a search runs (strings 2 to 5 are
        // edited in their dialog, whose menu item and buttons are off); back on as its text
        // allows.
        if (on)
            ApplySlot0Enabling();
        else
            for (int id : {kCaseBox, kWordBox, kHexBox, kNotBox, kAllOccurrencesBox, kRegexBox,
                           kReplaceField})
                Enable(id, false);
        Enable(kAllDrivesBox, on);
        // Taken from the run itself, so the field shows the full count and not the last of the
        // throttled updates.
        if (on)
            FindControl<TextFieldUser>(this, kCounter2)
                ->SetText(QString::number(engine_.run.FilesFound.load()));
        const bool env = Checked(kEnvironmentBox);
        // The box cannot change while a search runs, and the search reads these.
        if (!searchActive_) {
            // The two copies are set together. FocusResults reads inputs.Environment afterwards to
            // decide about the search button.
            engine_.inputs.Environment = env;
            engine_.run.EnvMode = env;
        }
        // With the environment searched, "No subdirs" and "Dirs only" stay off; for on = true this
        // takes back what the loop has just enabled.
        if (env) {
            Enable(kNoSubdirsBox, false);
            Enable(kDirsOnlyBox, false);
        }
        // What the ticked boxes exclude stays off.
        if (on) ApplyCheckBoxRules();
        // Puts back the text the layout table gives this line, in place of the last one a search
        // wrote there.
        SetFieldText(kStatusLine1, "Currently searching at...");
    });
}

void ClientWindow::EnableSearchMenus(bool on) {
    RunOnMainThread([this, on] {
        for (int id : {kConfigMenu, kDateSizeCommand, kAttributesCommand, kFilePatternsCommand,
                       kTextStringsCommand})
            SetMenuDisabled(id, !on);
        if (!on) {
            SetMenuDisabled(kDuplicateFilesCommand, true);
            SetMenuDisabled(kExtremesCommand, true);
        } else {
            // The active mode keeps its own item enabled so that it can be switched off, and
            // blocks the other one. With only the extremes search on, the duplicates item is
            // disabled and the extremes item enabled; with the duplicate search on it is the
            // reverse.
            const bool dup = engine_.DuplicateSearchOn(), ext = engine_.extremes.UseExtremes != 0;
            SetMenuDisabled(kDuplicateFilesCommand, ext && !dup);
            SetMenuDisabled(kExtremesCommand, dup);
        }
        systemCloseEnabled_ = on;
    });
}

// Works out every mark from the records and keeps no state of its own, so it has to be called
// after a record has changed.
void ClientWindow::UpdateCriteriaMarks() {
    RunOnMainThread([this] {
        SetMenuChecked(kFilePatternsCommand, engine_.patterns.UsePatterns != 0);
        const ExtSearchOptions& ext = engine_.extOptions;
        // One mark covers three checks: a date check alone is enough to set it.
        SetMenuChecked(kDateSizeCommand, ext.SizeCheck || ext.DateCheck || ext.Check83);
        SetMenuChecked(kAttributesCommand, engine_.attributes.UseAttributes != 0);
        SetMenuChecked(kTextStringsCommand, engine_.text.UseSelectedValues != 0);
        // The duplicate search and the extremes search exclude each other.
        SetMenuChecked(kDuplicateFilesCommand, engine_.DuplicateSearchOn());
        SetMenuDisabled(kExtremesCommand, engine_.DuplicateSearchOn());
        const bool extremes = engine_.extremes.UseExtremes != 0;
        SetMenuChecked(kExtremesCommand, extremes);
        SetMenuDisabled(kDuplicateFilesCommand, extremes);
    });
}

// Does not set the duplicate flag in the records but reads it through UpdateCriteriaMarks, so the
// caller must have changed the flag before. Switching off enables the controls again but does not
// bring back the texts and the tick cleared on switching on.
void ClientWindow::SetDuplicateMode(bool on) {
    RunOnMainThread([this, on] {
        UpdateCriteriaMarks();
        if (on) {
            SetFieldText(kSearchTextField, QString());
            SetFieldText(kReplaceField, QString());
            // Starts at 1 because slot 0 is string 1, whose texts are in the two fields emptied
            // above. The other strings have no field in this window, so their records are cleared
            // directly.
            for (int slot = 1; slot < kSlotCount; ++slot) {
                engine_.text.Slots[slot].Text.clear();
                engine_.text.Slots[slot].ReplaceText.clear();
                RefreshSlotText(engine_.text, slot, engine_.meta);
            }
            engine_.text.UseSelectedValues = 0;
            SetChecked(kDirsOnlyBox, false);
            // Set beside the box, so that the two agree without relying on a notification from the
            // box.
            engine_.inputs.DirsOnly = 0;
        }
        Enable(kSearchTextField, !on);
        Enable(kDirsOnlyBox, !on);
    });
}

void ClientWindow::FocusResults() {
    RunOnMainThread([this] {
        // Only ever enables the button. It is not among kSearchControls, so the end of a search
        // gets it back here, provided a drive is selected or the environment is searched.
        if (SelectedDrive() || engine_.inputs.Environment) Enable(kSearchButton, true);
        auto* results = FindControl<QAbstractItemView>(this, kResultList);
        results->setFocus();
        // An empty list, or one without a model, gets the focus but no current line.
        if (results->model() && results->model()->rowCount() > 0)
            results->setCurrentIndex(results->model()->index(0, 0));
    });
}

// None of these five is in kSearchControls, so the loop in EnableSearchControls does not turn them
// on again; the search button comes back through FocusResults.
void ClientWindow::DisableLineActions() {
    RunOnMainThread([this] {
        for (int id : {kSearchButton, kEditorButton, kProgramButton, kDeleteButton, kShellButton})
            Enable(id, false);
    });
}

void ClientWindow::MarkCountersActive(bool on) {
    RunOnMainThread([this, on] {
        const int counters[] = {kCounter1, kCounter2, kCounter3, kCounter4};
        for (int i = 0; i < 4; ++i) {
            auto* field = FindControl<TextFieldUser>(this, counters[i]);
            // Changes a copy of the present data and writes it back, so that everything but the
            // foreground is kept.
            TextFieldData data = field->ControlData();
            // While active, counters 1 and 3 (i = 0 and 2) are dark red, 2 and 4 dark green.
            data.foreground = !on ? kClrBlack : (i % 2 == 0 ? kClrDarkRed : kClrDarkGreen);
            field->SetControlData(data);
        }
        if (on) FindControl<TextFieldUser>(this, kCounter2)->SetText("0");
        UpdateCounters();
    });
}

// The order matters: the flush comes before FocusResults, which counts the rows and selects the
// first. searchActive_ is not touched here; while it is still true, EnableSearchControls leaves
// the recorded environment flags as they were.
void ClientWindow::EndOfSearch() {
    RunOnMainThread([this] {
        // The last lines are shown with the end, not at the model's next batch.
        if (resultModel_) resultModel_->Flush();
        engine_.run.Running = false;
        UpdateExclude();
        EnableSearchControls(true);
        EnableSearchMenus(true);
        FocusResults();
        // Not covered by the enabling calls above, as the stop button is not in their lists; the
        // same button also serves as reset when no search runs.
        Enable(kStopButton, true);
    });
}

} // namespace qob
