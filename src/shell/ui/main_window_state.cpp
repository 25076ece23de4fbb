// The main window's state operations: what is enabled while a search or a directory tool runs
// and afterwards, the counters, the check marks of the criteria menus, and the duplicate mode.
#include "shell/ui/client_window.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "gui/pm_colours.h"
#include "shell/ui/text_field_user.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

namespace qob {

void ClientWindow::ResetStatus() {
    RunOnMainThread([this] {
        const bool content = AnyInUse(engine_.text, ComputeStringCount(engine_.text));
        const bool show = !bigList && (content || engine_.DuplicateSearchOn());
        for (int id : {1038, 1039, 1040, 1041})
            if (QWidget* w = FindControl(this, id)) w->setVisible(show);
        for (int id : {1037, 1041, 1036, 1040})
            FindControl<TextFieldUser>(this, id)->SetText("0");
        engine_.run.ZeroCounters();
    });
}

void ClientWindow::EnableSearchControls(bool on) {
    RunOnMainThread([this, on] {
        for (int id : {1004, 1005, 1024, 1044, 1014, 1010, 1021, 1015, 1016, 1032, 1046, 1047,
                       1045, 1055, 1056, 1057, 1058, 1059, 1051, 1052, 1053, 1054, 1002})
            Enable(id, on);
        EnableControl(this, 1060, on); // the check box and the button
        Enable(1003, on && !engine_.DuplicateSearchOn() && !engine_.extremes.UseExtremes);
        Enable(1032, on);
        if (on)
            FindControl<TextFieldUser>(this, 1037)
                ->SetText(QString::number(engine_.run.FilesFound.load()));
        const bool env = Checked(1021);
        engine_.inputs.Environment = env;
        engine_.run.EnvMode = env;
        if (env) {
            Enable(1015, false);
            Enable(1010, false);
        }
        SetFieldText(1029, "Currently searching at...");
    });
}

void ClientWindow::EnableSearchMenus(bool on) {
    RunOnMainThread([this, on] {
        for (int id : {502, 514, 513, 515, 516})
            SetMenuDisabled(id, !on);
        if (!on) {
            SetMenuDisabled(532, true);
            SetMenuDisabled(534, true);
        } else {
            const bool dup = engine_.DuplicateSearchOn(), ext = engine_.extremes.UseExtremes != 0;
            SetMenuDisabled(532, ext && !dup);
            SetMenuDisabled(534, dup);
        }
        systemCloseEnabled_ = on;
    });
}

void ClientWindow::UpdateCriteriaMarks() {
    RunOnMainThread([this] {
        SetMenuChecked(515, engine_.patterns.UsePatterns != 0);
        const ExtSearchOptions& ext = engine_.extOptions;
        SetMenuChecked(514, ext.SizeCheck || ext.DateCheck || ext.Check83);
        SetMenuChecked(513, engine_.attributes.UseAttributes != 0);
        SetMenuChecked(516, engine_.text.UseSelectedValues != 0);
        // The duplicate search and the extremes search exclude each other.
        SetMenuChecked(532, engine_.DuplicateSearchOn());
        SetMenuDisabled(534, engine_.DuplicateSearchOn());
        const bool extremes = engine_.extremes.UseExtremes != 0;
        SetMenuChecked(534, extremes);
        SetMenuDisabled(532, extremes);
    });
}

void ClientWindow::SetDuplicateMode(bool on) {
    RunOnMainThread([this, on] {
        UpdateCriteriaMarks();
        if (on) {
            SetFieldText(1003, QString());
            SetFieldText(1044, QString());
            for (int slot = 1; slot < kSlotCount; ++slot) {
                engine_.text.Slots[slot].Text.clear();
                engine_.text.Slots[slot].ReplaceText.clear();
                RefreshSlotText(engine_.text, slot, engine_.meta);
            }
            engine_.text.UseSelectedValues = 0;
            SetChecked(1010, false);
            engine_.inputs.DirsOnly = 0;
        }
        Enable(1003, !on);
        Enable(1010, !on);
    });
}

void ClientWindow::FocusResults() {
    RunOnMainThread([this] {
        if (SelectedDrive() || engine_.inputs.Environment) Enable(1006, true);
        auto* results = FindControl<QAbstractItemView>(this, 1001);
        results->setFocus();
        if (results->model() && results->model()->rowCount() > 0)
            results->setCurrentIndex(results->model()->index(0, 0));
    });
}

void ClientWindow::DisableLineActions() {
    RunOnMainThread([this] {
        for (int id : {1006, 1000, 1011, 1017, 1019})
            Enable(id, false);
    });
}

void ClientWindow::MarkCountersActive(bool on) {
    RunOnMainThread([this, on] {
        const int ids[] = {1036, 1037, 1040, 1041};
        for (int i = 0; i < 4; ++i) {
            auto* field = FindControl<TextFieldUser>(this, ids[i]);
            TextFieldData data = field->ControlData();
            data.foreground = !on ? kClrBlack : (i % 2 == 0 ? kClrDarkRed : kClrDarkGreen);
            field->SetControlData(data);
        }
        if (on) FindControl<TextFieldUser>(this, 1037)->SetText("0");
        UpdateCounters();
    });
}

void ClientWindow::EndOfSearch() {
    RunOnMainThread([this] {
        engine_.run.Running = false;
        UpdateExclude();
        EnableSearchControls(true);
        EnableSearchMenus(true);
        FocusResults();
        Enable(1012, true);
    });
}

} // namespace qob
