// The client window's control notifications: the check boxes of the search inputs and of
// string 1, the drives list, the pattern, search text and replacement fields, the environment
// toggle, the Exclude update and the big list switch.
#include "shell/ui/client_window.h"

#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/main_thread_call.h"
#include "gui/result_list_view.h"
#include "gui/window_helpers.h"
#include "shell/ui/main_window_layout.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace qob {
namespace {

// The right-hand button columns and the big list switch stay when the result list grows.
bool StaysWithBigList(const ControlSpec& entry) {
    return entry.id == 1001 || entry.id == 1061 ||
           (entry.kind == ControlKind::PushButton && entry.x >= 324);
}

} // namespace

void ClientWindow::Control(int id, int notification) {
    StringSlot& slot0 = engine_.text.Slots[0];
    switch (id) {
    case 1001:
        if (engine_.lineNotification) {
            auto* view = FindControl<ResultListView>(this, 1001);
            engine_.lineNotification(view ? view->SelectedRow() : -1, notification == kNotifyEnter,
                                     listActionsEnabled);
        }
        return;
    case 1002:
        if (engine_.inputs.Environment) return;
        Enable(1032, true);
        if (!SelectedDrive()) {
            Enable(1006, false);
            Enable(1015, false);
        } else {
            Enable(1006, true);
            if (!engine_.inputs.DirsOnly) Enable(1015, true);
        }
        return;
    case 1003:
        if (notification != kNotifyChange) return;
        slot0.Text = LocalText(FieldText(1003), kString1Limit);
        slot0.ReplaceText = LocalText(FieldText(1044), kString1Limit);
        {
            bool inUse = RefreshSlotText(engine_.text, 0, engine_.meta);
            for (int box : {1013, 1009, 1048, 1030, 1008, 1031, 1044})
                Enable(box, inUse);
            if (inUse) {
                if (slot0.Hex) {
                    Enable(1013, false);
                    Enable(1031, false);
                }
                // While Hex is on its box stays usable: Case is then set by Hex itself.
                if (!slot0.Hex && (slot0.Case || slot0.Regex)) Enable(1048, false);
            }
        }
        return;
    case 1004:
        UpdateExclude();
        return;
    case 1005:
        if (notification == kNotifyChange) SetSearchPathFromHistory();
        if (notification == kNotifyBoxEnter) StoreSearchPath();
        return;
    case 1008:
        slot0.All = Checked(1008);
        return;
    case 1009:
        slot0.Word = Checked(1009);
        return;
    case 1010: {
        bool on = Checked(1010);
        engine_.inputs.DirsOnly = on;
        engine_.run.DirsOnly = on;
        if (on) {
            SetFieldText(1003, QString());
            SetFieldText(1044, QString());
        }
        for (int w : {1046, 1047, 1003, 1014, 1015})
            Enable(w, !on);
        if (on) SetChecked(1014, false), engine_.inputs.Exclude = 0;
        SetMenuDisabled(517, on);
        if (!on) UpdateExclude();
        return;
    }
    case 1013:
        slot0.Case = Checked(1013);
        Enable(1048, !slot0.Case && !slot0.Regex);
        if (!slot0.Case) SetFieldText(1003, FieldText(1003).toUpper());
        return;
    case 1014:
        engine_.inputs.Exclude = Checked(1014);
        return;
    case 1015:
        engine_.inputs.NoSubdirs = Checked(1015);
        return;
    case 1021:
        EnvironmentToggle();
        return;
    case 1030:
        slot0.Not = Checked(1030);
        return;
    case 1031:
        slot0.Regex = Checked(1031);
        Enable(1048, !slot0.Regex && !slot0.Case);
        RefreshSlotAnchors(engine_.text, 0, engine_.meta);
        return;
    case 1032: {
        auto* list = FindControl<QListWidget>(this, 1002);
        syncingDrives_ = true;
        if (Checked(1032)) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setSelected(i >= 2);
        } else {
            list->clearSelection();
            Enable(1006, false);
        }
        syncingDrives_ = false;
        SyncDriveSelection();
        if (Checked(1032)) Control(1002, kNotifyClicked);
        return;
    }
    case 1044:
        if (notification != kNotifyChange) return;
        slot0.ReplaceText = LocalText(FieldText(1044), kString1Limit);
        RefreshSlotReplace(engine_.text, 0);
        return;
    case 1048: {
        bool on = Checked(1048);
        slot0.Text = LocalText(FieldText(1003), kString1Limit);
        slot0.ReplaceText = LocalText(FieldText(1044), kString1Limit);
        ToggleSlotHex(engine_.text, 0, on, engine_.meta);
        const std::string text = slot0.Text, replace = slot0.ReplaceText;
        SetFieldText(1003, QString::fromLocal8Bit(text.c_str()));
        SetFieldText(1044, QString::fromLocal8Bit(replace.c_str()));
        SetChecked(1013, slot0.Case && !on);
        SetChecked(1031, slot0.Regex != 0);
        Enable(1013, !on);
        Enable(1031, !on);
        return;
    }
    case 1050:
        showIcons = Checked(1050);
        if (auto* view = FindControl<QAbstractItemView>(this, 1001)) view->viewport()->update();
        return;
    case 1060:
        desktopFolder = Checked(1060);
        return;
    case 1061:
        BigListToggle();
        return;
    default:
        return;
    }
}

void ClientWindow::UpdateExclude() {
    RunOnMainThread([this] {
        engine_.inputs.Pattern = LocalText(FieldText(1004), kPatternLimit);
        engine_.inputs.Exclude = Checked(1014);
        bool enabled = RefreshExcludeBox(engine_.inputs, engine_.patterns);
        Enable(1014, enabled);
        if (!enabled) SetChecked(1014, false);
    });
}

void ClientWindow::EnvironmentToggle() {
    bool on = Checked(1021);
    engine_.inputs.Environment = on;
    engine_.run.EnvMode = on;
    if (on) {
        Enable(1002, false);
        SetFieldText(1005, QString());
        Enable(1005, false);
        Enable(1006, true);
        Enable(1020, true);
        Enable(1015, false);
        SetChecked(1010, false);
        SetChecked(1015, true);
        Enable(1010, false);
        engine_.inputs.DirsOnly = 0;
        engine_.inputs.NoSubdirs = 1;
        if (!envListFilled_ && engine_.configSettingNames) {
            auto* box = FindControl<QComboBox>(this, 1020);
            for (const std::string& name : engine_.configSettingNames())
                box->addItem(QString::fromLocal8Bit(name.c_str()));
            box->setEditText(QString());
            envListFilled_ = true;
        }
    } else {
        SetFieldText(1020, QString());
        Enable(1020, false);
        for (int id : {1002, 1005, 1015, 1010})
            Enable(id, true);
        Enable(1006, SelectedDrive());
        SetChecked(1015, false);
        engine_.inputs.NoSubdirs = 0;
        engine_.inputs.Environment = 0;
        engine_.run.EnvMode = false;
    }
}

void ClientWindow::BigListToggle() {
    bigList = Checked(1061);
    units_ = MeasureDefaultDialogUnits();
    QWidget* results = FindControl(this, 1001);
    if (bigList) {
        hiddenByBigList_.clear();
        for (QObject* child : children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || !ControlId(w) || !w->isVisible()) continue;
            bool stays = false;
            for (const ControlSpec& entry : MainWindowControls())
                if (entry.id == ControlId(w) && StaysWithBigList(entry) &&
                    !(entry.id == 1060 && qobject_cast<QCheckBox*>(w)))
                    stays = true;
            if (stays) continue;
            w->hide();
            hiddenByBigList_.append(w);
        }
        SetDialogRect(results, units_, 0, 0, 320, 210);
    } else {
        SetDialogRect(results, units_, 60, 4, 260, 114);
        for (const QPointer<QWidget>& w : hiddenByBigList_)
            if (w) w->show();
        hiddenByBigList_.clear();
    }
    results->raise();
    results->setFocus();
    update();
}

} // namespace qob
