// The client window: creation, wiring of the controls to commands and notifications, painting,
// placement and the counter timer.
#include "shell/ui/client_window.h"

#include "gui/bubble_help.h"
#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/fonts.h"
#include "gui/help_window.h"
#include "gui/main_thread_call.h"
#include "gui/qt_message_service.h"
#include "gui/result_list_view.h"
#include "platform/thread.h"
#include "shell/startup.h"
#include "shell/ui/main_window_layout.h"
#include "shell/ui/text_field_user.h"
#include "system/national_formats.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>

#include <cstdio>

namespace qob {

using namespace ids;

namespace {

// The counters are polled, so what they show can lag behind a running search by up to two seconds.
constexpr int kCounterTimerMs = 2000;

} // namespace

ClientWindow::ClientWindow(MainWindowEngine& engine, QWidget* parent)
    : QWidget(parent), engine_(engine), units_(MeasureDefaultDialogUnits()) {
    // paintEvent fills the whole area itself, so Qt need not fill the background first.
    setAutoFillBackground(false);
    // Narrow gaps between a check box and its text: the layout gives the texts little room.
    setStyleSheet("QCheckBox { spacing: 2px; }");
}

ClientWindow::~ClientWindow() {
    // Whoever started a search stops and waits for it before the window goes; should that
    // not have happened, the window does it rather than leave a thread it can wait for (one
    // with a join) its dead controls.
    destroying_ = true;
    if (searchActive_ && engine_.joinSearch) StopAndWaitForSearch();
    if (timerId_) killTimer(timerId_);
}

void ClientWindow::SetMenuItems(const QHash<int, QAction*>& items,
                                const QHash<int, QMenu*>& submenus) {
    menuItems_ = items;
    submenus_ = submenus;
}

// Builds the window once; a second call returns at once. The order matters: handlers are
// registered first, then the controls are made, then connected, and only then filled, because
// filling them already sends notifications.
void ClientWindow::Create() {
    if (created_) return;
    created_ = true;
    // Registered this early because the restore steps further down call Control, which reaches its
    // handlers through this table.
    RegisterMainWindowCommands(engine_.commands, *this);
    RegisterMainWindowNotifications(engine_.commands, *this);
    platform::ReturnCode rc =
        platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_FOREGROUNDSERVER, 31);
    // A failure is only reported; the window is created all the same with the priority it has.
    if (rc != platform::NO_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "DosSetPriority error. Returncode is %i.",
                      static_cast<int>(rc));
        ShowError(Messages(), text);
    }
    Shell().rebootRequested = false;
    // The result list's font: the stored one, or the default one stored first.
    FontAttrs listFont;
    // Without a reader the font record stays as constructed, and further down the result list is
    // given a font only if the record has one.
    if (engine_.readListFont) {
        listFont = engine_.readListFont();
        if (!listFont.HasFont()) {
            listFont = DefaultListFont();
            if (engine_.writeListFont) engine_.writeListFont(listFont);
        }
    }
    CreateMainWindowControls(this, units_);
    if (listFont.HasFont()) FindControl(this, kResultList)->setFont(FontFromAttrs(listFont));
    ConnectControls();
    CreateHelp();
    // The history may change on another thread, so the drop-down list is rebuilt on the main
    // thread.
    engine_.pathHistory.OnChanged = [this] { RunOnMainThread([this] { ShowPathHistory(); }); };

    // Text limits.
    FindControl<QComboBox>(this, kEnvVariableField)->lineEdit()->setMaxLength(260);
    // lineEdit() is null for a combo box that is not editable, so the layout must create both of
    // these as editable ones.
    FindControl<QComboBox>(this, kSearchPathField)->lineEdit()->setMaxLength(260);
    FindControl<QLineEdit>(this, kPatternField)->setMaxLength(31);
    FindControl<QLineEdit>(this, kSearchTextField)->setMaxLength(1000);
    FindControl<QLineEdit>(this, kReplaceField)->setMaxLength(1000);

    for (int id : {kEnvVariableField, kShellButton, kProgramButton, kSearchButton, kDeleteButton,
                   kPrintFileButton, kEditorButton})
        Enable(id, false);
    // Slot 0 with an empty search text: its options and replacement are off.
    for (int id :
         {kCaseBox, kWordBox, kHexBox, kNotBox, kAllOccurrencesBox, kRegexBox, kReplaceField})
        Enable(id, false);
    Enable(kExcludeBox, true);
    // Ticks set by the program send no notification, which is why the matching inputs are cleared
    // separately below.
    for (int id : {kDirsOnlyBox, kNoSubdirsBox, kExcludeBox, kCaseBox, kAllOccurrencesBox, kWordBox,
                   kEnvironmentBox, kAllDrivesBox})
        SetChecked(id, false);
    FindControl<TextFieldUser>(this, kDriveLabel)->SetText(QString());

    engine_.reportInsertIndex = 0;
    engine_.run.ThreadsStarted = 0;
    engine_.run.ThreadsFinished = 0;
    Shell().spoolThreadCount = 0;

    // Must come before the restore, since it replaces the drive record that the restored selection
    // belongs to.
    FillDrivesList();
    if (engine_.results) engine_.results->Clear();
    BuildFocusRing();

    engine_.inputs.Environment = 0;
    engine_.run.EnvMode = false;
    engine_.inputs.DirsOnly = 0;
    engine_.inputs.NoSubdirs = 0;
    Shell().exitRequested = false;

    Enable(kBatchButton, false);
    Enable(kPrintListButton, false);
    // The restore follows the resets above; placed earlier, the stored values would be overwritten
    // by the defaults.
    if (engine_.restoreSearchFields) {
        int32_t icons = 0, folder = 0;
        engine_.restoreSearchFields(engine_, icons, folder);
        ShowPathHistory();
        SetFieldText(kPatternField, QString::fromLocal8Bit(engine_.inputs.Pattern.c_str()));
        SetFieldText(kSearchPathField, QString::fromLocal8Bit(engine_.inputs.SearchPath.c_str()));
        // Copied before the fields are written: setting the search text runs SearchTextChanged,
        // which would store the still empty replacement field in the slot and so lose the restored
        // replacement.
        const std::string text = engine_.text.Slots[0].Text,
                          replace = engine_.text.Slots[0].ReplaceText;
        SetFieldText(kSearchTextField, QString::fromLocal8Bit(text.c_str()));
        SetFieldText(kReplaceField, QString::fromLocal8Bit(replace.c_str()));
        ShowDriveSelection();
        // Selecting the restored drives notifies as a user's selection does.
        if (SelectedDrive()) Control(kDrivesList, kNotifyClicked);
        SetChecked(kShowIconsBox, icons != 0);
        // The tick above sends no notification, so the flag that its handler would set is set
        // here; the folder box below is treated the same way.
        showIcons = icons != 0;
        FindControl<QCheckBox>(this, kFolder)->setChecked(folder != 0);
        desktopFolder = folder != 0;
    }
    // Sent with or without a restore, so slot 0's replacement agrees with the field even if
    // setting the field changed nothing and emitted no signal.
    Control(kReplaceField, kNotifyChange);

    FindControl<QLabel>(this, kCounterLabel1)->setText("Files:");
    FindControl<QLabel>(this, kCounterLabel2)->setText("Found:");
    ResetStatus();
    ReadNationalSettings();
    timerId_ = startTimer(kCounterTimerMs);
    if (engine_.working.BubbleHelp) StartBubbleHelp(this);
}

// Routes the signals of the controls into Command and Control. The ids are looked up once and
// captured by value, so all controls must exist before this runs.
void ClientWindow::ConnectControls() {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        int id = ControlId(b);
        connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
    }
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        int id = ControlId(c);
        // The clicked signal comes from the user or from click(), not from setChecked, so code
        // that ticks a box must update the matching record itself.
        connect(c, &QCheckBox::clicked, this, [this, id] { Control(id, kNotifyClicked); });
    }
    // Unlike clicked, textChanged is also emitted when the program sets a different text.
    // DirsOnlyChanged and CaseChanged rely on this to get their new texts into slot 0.
    for (int id : {kSearchTextField, kPatternField, kReplaceField}) {
        connect(FindControl<QLineEdit>(this, id), &QLineEdit::textChanged, this,
                [this, id] { Control(id, kNotifyChange); });
    }
    auto* drives = FindControl<QListWidget>(this, kDrivesList);
    connect(drives, &QListWidget::itemSelectionChanged, this, [this] {
        // Changes made by the program are skipped, and so are those during a search, whose drive
        // record must not be written.
        if (syncingDrives_ || searchActive_) return;
        SyncDriveSelection();
        Control(kDrivesList, kNotifyClicked);
    });
    auto* path = FindControl<QComboBox>(this, kSearchPathField);
    // Activated is sent for a pick by the user, not when ShowPathHistory or SetFieldText changes
    // the box.
    connect(path, &QComboBox::activated, this,
            [this] { Control(kSearchPathField, kNotifyChange); });
    connect(path->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Control(kSearchPathField, kNotifyBoxEnter); });
    auto* results = FindControl<ResultListView>(this, kResultList);
    if (engine_.results) {
        resultModel_ = new ResultListModel(*engine_.results, this);
        // The list's own selections: its line actions are off while it selects.
        connect(
            resultModel_, &ResultListModel::LineSelectedByList, this,
            [this] { listActionsEnabled = false; }, Qt::DirectConnection);
        results->SetResultModel(resultModel_);
        connect(
            resultModel_, &ResultListModel::LineSelectedByList, this,
            [this] { listActionsEnabled = true; }, Qt::QueuedConnection);
    }
    connect(results, &ResultListView::LineEnter, this,
            [this] { Control(kResultList, kNotifyEnter); });
    connect(results, &ResultListView::LineSelect, this,
            [this] { Control(kResultList, kNotifyClicked); });
}

// Without a locator the window simply has no help. With one, a path that is empty or cannot be
// loaded brings up the message, and help_ stays null, which the other help functions check.
void ClientWindow::CreateHelp() {
    if (!engine_.locateHelp) return;
    HelpLibrary library;
    std::string path = engine_.locateHelp();
    if (!path.empty() && library.Load(QString::fromLocal8Bit(path.c_str()))) {
        // The window is the parent and so deletes the help window with itself.
        help_ = new HelpWindow(std::move(library), this);
        help_->hide();
        return;
    }
    MessageBox box;
    box.text = "No help is available.";
    box.caption = "QOB V7.4";
    box.icon = MessageIcon::Information;
    Ask(box, nullptr);
}

void ClientWindow::ShowHelpPanel(int panel) {
    if (!help_) return;
    // An unknown panel ends in the general error box; the help stays available, because only
    // kHelpErrorNoMemory ends it.
    if (!help_->ShowPanel(panel)) HelpError(kHelpErrorNoPanel);
}

void ClientWindow::HelpError(int error) {
    MessageBox box;
    box.caption = "Help Error";
    box.icon = MessageIcon::Warning;
    if (help_ && error == kHelpErrorNoMemory) {
        box.text = "Help terminated due to Error";
        Ask(box, nullptr);
        help_->hide();
        // Deletion waits for the event loop, so calls still active inside the help window can
        // return first. Clearing help_ at once makes later help requests do nothing.
        help_->deleteLater();
        help_ = nullptr;
        return;
    }
    box.text = "Help error occurred";
    Ask(box, nullptr);
}

void ClientWindow::ShowHelpIndex() {
    if (help_) help_->ShowIndex();
}

// Fills the record and the list from the same letters in the same order, so that a row number is
// also a drive index; the other drive functions depend on this. Without a provider the only drive
// is C.
void ClientWindow::FillDrivesList() {
    auto* list = FindControl<QListWidget>(this, kDrivesList);
    std::string letters = engine_.presentDrives ? engine_.presentDrives() : std::string("C");
    // Clearing the list can emit a selection change while the record and the rows do not match
    // yet.
    syncingDrives_ = true;
    list->clear();
    engine_.inputs.Drives.SetDrives(letters);
    for (int i = 0; i < engine_.inputs.Drives.Count(); ++i)
        list->addItem(QString::fromLatin1(engine_.inputs.Drives.At(i).Text.c_str()));
    syncingDrives_ = false;
}

// Copies the selection from the list to the record; ShowDriveSelection goes the other way. Both
// stop at the shorter of the two, so neither indexes past its end.
void ClientWindow::SyncDriveSelection() {
    auto* list = FindControl<QListWidget>(this, kDrivesList);
    DriveList& drives = engine_.inputs.Drives;
    for (int i = 0; i < list->count() && i < drives.Count(); ++i)
        drives.SetSelected(i, list->item(i)->isSelected());
}

void ClientWindow::ShowPathHistory() {
    auto* box = FindControl<QComboBox>(this, kSearchPathField);
    // Clearing the box also empties its edit line, so what the user has typed is saved here and
    // put back after the entries are rebuilt.
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    for (const std::string& entry : engine_.pathHistory.Entries())
        box->addItem(QString::fromLocal8Bit(entry.c_str()));
    box->setEditText(text);
    box->blockSignals(false);
}

void ClientWindow::ShowDriveSelection() {
    auto* list = FindControl<QListWidget>(this, kDrivesList);
    const DriveList& drives = engine_.inputs.Drives;
    syncingDrives_ = true;
    for (int i = 0; i < list->count() && i < drives.Count(); ++i)
        list->item(i)->setSelected(drives.IsSelected(i));
    syncingDrives_ = false;
}

// Answers from the record, so it is right only after SyncDriveSelection or a restore has brought
// the record up to date.
bool ClientWindow::SelectedDrive() const {
    return engine_.inputs.Drives.SelectedCount() > 0;
}

void ClientWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void ClientWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren(this);
}

void ClientWindow::timerEvent(QTimerEvent* event) {
    // Timers other than the counter timer go to the base class.
    if (event->timerId() != timerId_) return QWidget::timerEvent(event);
    // The timer keeps ticking for the life of the window, but the counters are refreshed only
    // during a run, so the last values stay on show afterwards.
    if (engine_.run.Running) UpdateCounters();
}

// The first two counters are always shown. The last two show the content counts or, failing that,
// those of a duplicate search; with neither, they keep what they had.
void ClientWindow::UpdateCounters() {
    ++timerUpdates_;
    SearchRun& run = engine_.run;
    FindControl<TextFieldUser>(this, kCounter1)->SetText(QString::number(run.EntriesSeen.load()));
    FindControl<TextFieldUser>(this, kCounter2)->SetText(QString::number(run.FilesFound.load()));
    // A running search's strings are its own: what it looks for was taken at its start.
    const bool content =
        searchActive_ ? contentSearch_ : AnyInUse(engine_.text, ComputeStringCount(engine_.text));
    if (content) {
        FindControl<TextFieldUser>(this, kCounter3)
            ->SetText(QString::number(run.ContentFiles.load()));
        FindControl<TextFieldUser>(this, kCounter4)->SetText(QString::number(run.FilesDone.load()));
    } else if (engine_.DuplicateSearchOn()) {
        FindControl<TextFieldUser>(this, kCounter3)
            ->SetText(QString::number(run.TakenCount.load()));
        FindControl<TextFieldUser>(this, kCounter4)->SetText(QString::number(run.SameCount.load()));
    }
}

void ClientWindow::SetListActions(bool on) {
    QPointer<ClientWindow> self(this);
    // Posted rather than called, so the caller does not wait and the flag changes only when the
    // main thread gets to it.
    PostToMainThread([self, on] {
        if (self) self->listActionsEnabled = on;
    });
}

void ClientWindow::PostSearchPath(const std::string& path) {
    QPointer<ClientWindow> self(this);
    PostToMainThread([self, path] {
        if (!self) return;
        // Drops the drive, colon and backslash: "C:\OS2\BOOK" is shown as "OS2\BOOK", while a bare
        // "C:\" of three characters gives an empty field.
        self->SetFieldText(kSearchPathField,
                           path.size() > 3 ? QString::fromLocal8Bit(path.c_str() + 3) : QString());
    });
}

// A missing check box counts as not ticked.
bool ClientWindow::Checked(int id) const {
    auto* box = FindControl<QCheckBox>(this, id);
    return box && box->isChecked();
}

void ClientWindow::SetChecked(int id, bool on) {
    if (auto* box = FindControl<QCheckBox>(this, id)) box->setChecked(on);
}

void ClientWindow::Enable(int id, bool on) {
    EnableControl(this, id, on);
}

// Tries the widget types in turn, so callers need not know how a field is built; an id without a
// control, or with one of another type, gives an empty text.
QString ClientWindow::FieldText(int id) const {
    QWidget* w = FindControl(this, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* field = qobject_cast<TextFieldUser*>(w)) return field->Text();
    return QString();
}

// Setting a different text in a line edit runs that field's change handler before this returns, so
// a caller must not count on slot 0 being unchanged afterwards. During a search the handlers
// ignore the change.
void ClientWindow::SetFieldText(int id, const QString& text) {
    QWidget* w = FindControl(this, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(w))
        box->setEditText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* field = qobject_cast<TextFieldUser*>(w))
        field->SetText(text);
}

void ClientWindow::SetMenuDisabled(int id, bool disabled) {
    // An id may belong to a submenu, to an item or to neither. The lookups give null for an
    // unknown id, so that case does nothing.
    if (QMenu* menu = submenus_.value(id)) menu->menuAction()->setEnabled(!disabled);
    if (QAction* item = menuItems_.value(id)) item->setEnabled(!disabled);
}

void ClientWindow::SetMenuChecked(int id, bool checked) {
    if (QAction* item = menuItems_.value(id)) {
        // Has to come first, because setChecked has no effect on an action that is not checkable.
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

} // namespace qob
