// The client window's control notifications: the check boxes of the search inputs and of
// string 1, the drives list, the pattern, search text and replacement fields, the environment
// toggle, the Exclude update and the big list switch.
#include "shell/ui/client_window.h"

#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/main_thread_call.h"
#include "gui/window_helpers.h"
#include "shell/ui/main_window_layout.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace qob {

using namespace ids;

namespace {

// The right-hand button columns and the big list switch stay when the result list grows.
bool StaysWithBigList(const ControlSpec& entry) {
    // The big list covers dialog units 0 to 320 across, so a push button that starts at 324 or
    // beyond stays clear of it, while one at 300 would lie underneath and has to be hidden.
    return entry.id == kResultList || entry.id == kBigListBox ||
           (entry.kind == ControlKind::PushButton && entry.x >= 324);
}

// String 1's options and replacement: what its text allows.
constexpr int kSlot0Controls[] = {kCaseBox,           kWordBox,  kHexBox,      kNotBox,
                                  kAllOccurrencesBox, kRegexBox, kReplaceField};

} // namespace

// Fills the command table with one handler for each control. The handlers hold only a guarded
// pointer to the window, so an entry still in the table after the window is destroyed does
// nothing.
void RegisterMainWindowNotifications(CommandTable& table, ClientWindow& window) {
    QPointer<ClientWindow> self(&window);
    using Handler = std::function<void(ClientWindow&, int notification)>;
    // The controls that edit what a search reads: while one runs their notifications are
    // ignored (the controls are disabled then, and nothing the program does to them meanwhile
    // may rewrite the running search's inputs).
    auto input = [&table, self](int control, Handler handler) {
        table.AddNotification(control, [self, handler](int, int notification) {
            // SearchActive stays true until the window itself has processed the thread's end, so a
            // notification that arrives between the thread finishing and its join is dropped too.
            if (self && !self->SearchActive()) handler(*self, notification);
        });
    };
    auto plain = [&table, self](int control, Handler handler) {
        table.AddNotification(control, [self, handler](int, int notification) {
            if (self) handler(*self, notification);
        });
    };
    input(kDrivesList, [](ClientWindow& w, int) { w.DrivesChanged(); });
    input(kSearchTextField, [](ClientWindow& w, int notification) {
        if (notification == kNotifyChange) w.SearchTextChanged();
    });
    input(kPatternField, [](ClientWindow& w, int) { w.UpdateExclude(); });
    // A pick from the drop-down list arrives as a change and Return in the edit line as a box
    // enter; ConnectControls sends these two and nothing for plain typing.
    input(kSearchPathField, [](ClientWindow& w, int notification) {
        if (notification == kNotifyChange) w.SetSearchPathFromHistory();
        if (notification == kNotifyBoxEnter) w.StoreSearchPath();
    });
    input(kAllOccurrencesBox, [](ClientWindow& w, int) {
        w.engine_.text.Slots[0].All = w.Checked(kAllOccurrencesBox);
    });
    input(kWordBox,
          [](ClientWindow& w, int) { w.engine_.text.Slots[0].Word = w.Checked(kWordBox); });
    input(kNotBox, [](ClientWindow& w, int) { w.engine_.text.Slots[0].Not = w.Checked(kNotBox); });
    input(kDirsOnlyBox, [](ClientWindow& w, int) { w.DirsOnlyChanged(); });
    input(kCaseBox, [](ClientWindow& w, int) { w.CaseChanged(); });
    input(kExcludeBox,
          [](ClientWindow& w, int) { w.engine_.inputs.Exclude = w.Checked(kExcludeBox); });
    input(kNoSubdirsBox,
          [](ClientWindow& w, int) { w.engine_.inputs.NoSubdirs = w.Checked(kNoSubdirsBox); });
    input(kEnvironmentBox, [](ClientWindow& w, int) { w.EnvironmentToggle(); });
    input(kRegexBox, [](ClientWindow& w, int) { w.RegexChanged(); });
    input(kAllDrivesBox, [](ClientWindow& w, int) { w.AllDrivesChanged(); });
    input(kReplaceField, [](ClientWindow& w, int notification) {
        if (notification == kNotifyChange) w.ReplaceChanged();
    });
    input(kHexBox, [](ClientWindow& w, int) { w.HexChanged(); });
    // The handlers from here on change only how the window looks or its own flags, none of the
    // search's inputs, so they also work while a search runs.
    plain(kShowIconsBox, [](ClientWindow& w, int) {
        w.showIcons = w.Checked(kShowIconsBox);
        if (auto* view = FindControl<QAbstractItemView>(&w, kResultList))
            view->viewport()->update();
    });
    plain(kFolder, [](ClientWindow& w, int) {
        w.desktopFolder = FindControl<QCheckBox>(&w, kFolder)->isChecked();
    });
    plain(kBigListBox, [](ClientWindow& w, int) { w.BigListToggle(); });
}

void ClientWindow::Control(int id, int notification) {
    engine_.commands.Notify(id, notification);
}

// Works from the drive record, not from the list widget, so SyncDriveSelection must have run
// before this is called.
void ClientWindow::DrivesChanged() {
    // In environment mode the search button is on without any drive; going on here with no drive
    // selected would switch it off.
    if (engine_.inputs.Environment) return;
    Enable(kAllDrivesBox, true);
    if (!SelectedDrive()) {
        Enable(kSearchButton, false);
        Enable(kNoSubdirsBox, false);
    } else {
        Enable(kSearchButton, true);
        // A directories-only search keeps this box disabled, and selecting a drive must not bring
        // it back.
        if (!engine_.inputs.DirsOnly) Enable(kNoSubdirsBox, true);
    }
}

// Reads both fields into slot 0 and refreshes it. The enabling comes last because it is decided
// from the slot's fields, not from the widgets. StartSearch calls this as well, so the slot
// matches the fields when a search begins.
void ClientWindow::SearchTextChanged() {
    StringSlot& slot0 = engine_.text.Slots[0];
    slot0.Text = LocalText(FieldText(kSearchTextField), kString1Limit);
    slot0.ReplaceText = LocalText(FieldText(kReplaceField), kString1Limit);
    RefreshSlotText(engine_.text, 0, engine_.meta);
    ApplySlot0Enabling();
}

// Hex excludes Case and Regex, and either of those excludes Hex. With a text in use, Case ticked
// and Hex off, for example, all seven controls are enabled first and then the Hex box alone is
// disabled again.
void ClientWindow::ApplySlot0Enabling() {
    const StringSlot& slot0 = engine_.text.Slots[0];
    const bool inUse = slot0.InUse != 0;
    // This has to come first: the steps below only take single boxes away from what the loop has
    // enabled.
    for (int id : kSlot0Controls)
        Enable(id, inUse);
    if (!inUse) return;
    if (slot0.Hex) {
        Enable(kCaseBox, false);
        Enable(kRegexBox, false);
    }
    // While Hex is on its box stays usable: Case is then set by Hex itself.
    if (!slot0.Hex && (slot0.Case || slot0.Regex)) Enable(kHexBox, false);
}

void ClientWindow::DirsOnlyChanged() {
    bool on = Checked(kDirsOnlyBox);
    engine_.inputs.DirsOnly = on;
    engine_.run.DirsOnly = on;
    if (on) {
        // Setting a field that held text emits its change signal at once, so SearchTextChanged and
        // ReplaceChanged empty slot 0 before the next step runs.
        SetFieldText(kSearchTextField, QString());
        SetFieldText(kReplaceField, QString());
    }
    for (int w : {kMoreStringsButton, kMoreReplacementsButton, kSearchTextField, kExcludeBox,
                  kNoSubdirsBox})
        Enable(w, !on);
    // Unticking a box from the program sends no notification, so the Exclude input has to be
    // cleared by hand beside it.
    if (on) SetChecked(kExcludeBox, false), engine_.inputs.Exclude = 0;
    SetMenuDisabled(kExtendedSearchMenu, on);
    // The loop above enabled Exclude without looking at the pattern; this decides it again from
    // the pattern and unticks it if it is not allowed.
    if (!on) UpdateExclude();
}

// Keeps Case and Hex from being on offer together, by the same rule as ApplySlot0Enabling.
void ClientWindow::CaseChanged() {
    StringSlot& slot0 = engine_.text.Slots[0];
    slot0.Case = Checked(kCaseBox);
    Enable(kHexBox, !slot0.Case && !slot0.Regex);
    // Without Case the field shows its text in capitals: "Readme" becomes "README", and the change
    // signal then stores the new text through SearchTextChanged. A text already in capitals does
    // not change and sends nothing.
    if (!slot0.Case) SetFieldText(kSearchTextField, FieldText(kSearchTextField).toUpper());
}

void ClientWindow::RegexChanged() {
    StringSlot& slot0 = engine_.text.Slots[0];
    slot0.Regex = Checked(kRegexBox);
    Enable(kHexBox, !slot0.Regex && !slot0.Case);
    // Must follow the assignment of Regex above, since the slot is passed on with its new state.
    RefreshSlotAnchors(engine_.text, 0, engine_.meta);
}

void ClientWindow::AllDrivesChanged() {
    auto* list = FindControl<QListWidget>(this, kDrivesList);
    const DriveList& drives = engine_.inputs.Drives;
    // Each setSelected or clearSelection can emit a selection change. The flag makes the list's
    // handler ignore them, so the record is synced once below instead of once for each drive.
    syncingDrives_ = true;
    if (Checked(kAllDrivesBox)) {
        // Every drive but the diskette drives A: and B:, by letter: the list need not begin
        // with them.
        for (int i = 0; i < list->count() && i < drives.Count(); ++i) {
            // Row i of the list is drive i of the record. With drives A, C and D, rows 1 and 2 are
            // selected and row 0 is left alone.
            const char letter = drives.LetterAt(i);
            list->item(i)->setSelected(letter != 'A' && letter != 'B');
        }
    } else {
        list->clearSelection();
        Enable(kSearchButton, false);
    }
    syncingDrives_ = false;
    // The selection handler was held off above, so the record still has the old selection;
    // DrivesChanged would decide from stale drives without this.
    SyncDriveSelection();
    if (Checked(kAllDrivesBox)) DrivesChanged();
}

// Only the replacement is refreshed: which option boxes are available depends on the search text
// and the slot's flags, so no enabling is needed here.
void ClientWindow::ReplaceChanged() {
    StringSlot& slot0 = engine_.text.Slots[0];
    slot0.ReplaceText = LocalText(FieldText(kReplaceField), kString1Limit);
    RefreshSlotReplace(engine_.text, 0);
}

// Takes the current texts from the fields, lets ToggleSlotHex work on the slot, and writes the
// slot's texts back into the fields.
void ClientWindow::HexChanged() {
    StringSlot& slot0 = engine_.text.Slots[0];
    bool on = Checked(kHexBox);
    slot0.Text = LocalText(FieldText(kSearchTextField), kString1Limit);
    slot0.ReplaceText = LocalText(FieldText(kReplaceField), kString1Limit);
    ToggleSlotHex(engine_.text, 0, on, engine_.meta);
    // The copies are needed. Writing the search field runs SearchTextChanged, which reloads both
    // slot texts from the fields, and the replacement field still holds its old text then. Reading
    // slot0.ReplaceText after that would lose the new one.
    const std::string text = slot0.Text, replace = slot0.ReplaceText;
    SetFieldText(kSearchTextField, QString::fromLocal8Bit(text.c_str()));
    SetFieldText(kReplaceField, QString::fromLocal8Bit(replace.c_str()));
    // The slot's Case flag may be set while Hex is on, but the box is then shown unticked.
    SetChecked(kCaseBox, slot0.Case && !on);
    SetChecked(kRegexBox, slot0.Regex != 0);
    // Done after the fields are written, because those writes can run ApplySlot0Enabling, which
    // sets the same boxes.
    Enable(kCaseBox, !on);
    Enable(kRegexBox, !on);
}

// Runs on the main thread whoever calls it, since it reads and changes widgets. The pattern and
// the tick are stored first, so that RefreshExcludeBox decides from what the fields show now.
void ClientWindow::UpdateExclude() {
    RunOnMainThread([this] {
        engine_.inputs.Pattern = LocalText(FieldText(kPatternField), kPatternLimit);
        engine_.inputs.Exclude = Checked(kExcludeBox);
        bool enabled = RefreshExcludeBox(engine_.inputs, engine_.patterns);
        Enable(kExcludeBox, enabled);
        if (!enabled) SetChecked(kExcludeBox, false);
    });
}

// Only disables, never enables. A caller such as StopOrReset therefore enables its controls first
// and calls this afterwards to take back what the ticked boxes rule out.
void ClientWindow::ApplyCheckBoxRules() {
    // Exclude needs a pattern to invert.
    if (FieldText(kPatternField).isEmpty() && !engine_.patterns.UsePatterns)
        Enable(kExcludeBox, false);
    if (Checked(kDirsOnlyBox))
        for (int id : {kNoSubdirsBox, kExcludeBox, kSearchTextField, kReplaceField,
                       kMoreStringsButton, kMoreReplacementsButton})
            Enable(id, false);
    if (Checked(kEnvironmentBox))
        for (int id : {kDrivesList, kSearchPathField, kNoSubdirsBox, kDirsOnlyBox})
            Enable(id, false);
}

// Switches between searching drives and searching the environment. The two sides enable opposite
// sets of controls, and the mode is stored in both the inputs and the run record.
void ClientWindow::EnvironmentToggle() {
    bool on = Checked(kEnvironmentBox);
    engine_.inputs.Environment = on;
    engine_.run.EnvMode = on;
    if (on) {
        Enable(kDrivesList, false);
        SetFieldText(kSearchPathField, QString());
        Enable(kSearchPathField, false);
        // No drive is needed in this mode, so the button is enabled whatever the drive record
        // says.
        Enable(kSearchButton, true);
        Enable(kEnvVariableField, true);
        Enable(kNoSubdirsBox, false);
        // These ticks send no notification, so DirsOnlyChanged does not run; the matching inputs
        // are written directly below.
        SetChecked(kDirsOnlyBox, false);
        SetChecked(kNoSubdirsBox, true);
        Enable(kDirsOnlyBox, false);
        engine_.inputs.DirsOnly = 0;
        engine_.inputs.NoSubdirs = 1;
        // The names are fetched once, on the first switch to this mode. Without a provider the
        // flag stays false, and the next switch tries again.
        if (!envListFilled_ && engine_.configSettingNames) {
            auto* box = FindControl<QComboBox>(this, kEnvVariableField);
            for (const std::string& name : engine_.configSettingNames())
                box->addItem(QString::fromLocal8Bit(name.c_str()));
            // Adding the first entry to an empty combo box makes it current and shows it in the
            // edit line, so the line is cleared to leave the choice to the user.
            box->setEditText(QString());
            envListFilled_ = true;
        }
    } else {
        SetFieldText(kEnvVariableField, QString());
        Enable(kEnvVariableField, false);
        for (int id : {kDrivesList, kSearchPathField, kNoSubdirsBox, kDirsOnlyBox})
            Enable(id, true);
        // Outside environment mode a search needs a drive again, so the button follows the
        // selection kept in the record.
        Enable(kSearchButton, SelectedDrive());
        SetChecked(kNoSubdirsBox, false);
        engine_.inputs.NoSubdirs = 0;
        engine_.inputs.Environment = 0;
        engine_.run.EnvMode = false;
    }
}

// Ticked, it hides the controls the enlarged list would cover and remembers them; unticked, it
// restores the list's normal place and shows exactly those controls again.
void ClientWindow::BigListToggle() {
    bigList = Checked(kBigListBox);
    units_ = MeasureDefaultDialogUnits();
    QWidget* results = FindControl(this, kResultList);
    if (bigList) {
        hiddenByBigList_.clear();
        for (QObject* child : children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // Controls that are hidden already are not remembered, as otherwise returning to the
            // small list would show them. Children without a control id are left alone.
            if (!w || !ControlId(w) || !w->isVisible()) continue;
            bool stays = false;
            // The layout is matched by id alone, and a check box carrying kFolder could match an
            // entry meant to stay; the cast makes sure that check box is hidden.
            for (const ControlSpec& entry : MainWindowControls())
                if (entry.id == ControlId(w) && StaysWithBigList(entry) &&
                    !(entry.id == kFolder && qobject_cast<QCheckBox*>(w)))
                    stays = true;
            if (stays) continue;
            w->hide();
            hiddenByBigList_.append(w);
        }
        SetDialogRect(results, units_, 0, 0, 320, 210);
    } else {
        // The normal list starts at 60 and is 260 wide, so its right edge is at 320, the same as
        // that of the big list.
        SetDialogRect(results, units_, 60, 4, 260, 114);
        // The guarded pointers turn null for a control deleted while it was hidden, and those are
        // skipped.
        for (const QPointer<QWidget>& w : hiddenByBigList_)
            if (w) w->show();
        hiddenByBigList_.clear();
    }
    results->raise();
    results->setFocus();
    update();
}

} // namespace qob
