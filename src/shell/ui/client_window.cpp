// The client window: creation, wiring of the controls to commands and notifications, painting,
// placement and the counter timer.
#include "shell/ui/client_window.h"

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
namespace {

constexpr int kCounterTimerMs = 2000;

} // namespace

ClientWindow::ClientWindow(MainWindowEngine& engine, QWidget* parent)
    : QWidget(parent), engine_(engine), units_(MeasureDefaultDialogUnits()) {
    setAutoFillBackground(false);
    // Narrow gaps between a check box and its text: the layout gives the texts little room.
    setStyleSheet("QCheckBox { spacing: 2px; }");
}

ClientWindow::~ClientWindow() {
    if (timerId_) killTimer(timerId_);
}

void ClientWindow::SetMenuItems(const QHash<int, QAction*>& items,
                                const QHash<int, QMenu*>& submenus) {
    menuItems_ = items;
    submenus_ = submenus;
}

void ClientWindow::Create() {
    if (created_) return;
    created_ = true;
    platform::ReturnCode rc =
        platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_FOREGROUNDSERVER, 31);
    if (rc != platform::NO_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "DosSetPriority error. Returncode is %i.",
                      static_cast<int>(rc));
        ShowError(WindowMessages(), text);
    }
    Shell().rebootRequested = false;
    // The result list's font: the stored one, or the default one stored first.
    FontAttrs listFont;
    if (engine_.readListFont) {
        listFont = engine_.readListFont();
        if (!listFont.HasFont()) {
            listFont = DefaultListFont();
            if (engine_.writeListFont) engine_.writeListFont(listFont);
        }
    }
    CreateMainWindowControls(this, units_);
    if (listFont.HasFont()) FindControl(this, 1001)->setFont(FontFromAttrs(listFont));
    ConnectControls();
    CreateHelp();
    engine_.pathHistory.OnChanged = [this] { RunOnMainThread([this] { ShowPathHistory(); }); };

    // Text limits.
    FindControl<QComboBox>(this, 1020)->lineEdit()->setMaxLength(260);
    FindControl<QComboBox>(this, 1005)->lineEdit()->setMaxLength(260);
    FindControl<QLineEdit>(this, 1004)->setMaxLength(31);
    FindControl<QLineEdit>(this, 1003)->setMaxLength(1000);
    FindControl<QLineEdit>(this, 1044)->setMaxLength(1000);

    for (int id : {1020, 1019, 1011, 1006, 1017, 1018, 1000})
        Enable(id, false);
    // Slot 0 with an empty search text: its options and replacement are off.
    for (int id : {1013, 1009, 1048, 1030, 1008, 1031, 1044})
        Enable(id, false);
    Enable(1014, true);
    for (int id : {1010, 1015, 1014, 1013, 1008, 1009, 1021, 1032})
        SetChecked(id, false);
    FindControl<TextFieldUser>(this, 1042)->SetText(QString());

    engine_.reportInsertIndex = 0;
    engine_.run.ThreadsStarted = 0;
    engine_.run.ThreadsFinished = 0;
    Shell().spoolThreadCount = 0;

    FillDrivesList();
    if (engine_.results) engine_.results->Clear();
    BuildFocusRing();

    engine_.inputs.Environment = 0;
    engine_.run.EnvMode = false;
    engine_.inputs.DirsOnly = 0;
    engine_.inputs.NoSubdirs = 0;
    Shell().exitRequested = false;

    Enable(1052, false);
    Enable(1053, false);
    if (engine_.restoreSearchFields) {
        int32_t icons = 0, folder = 0;
        engine_.restoreSearchFields(engine_, icons, folder);
        ShowPathHistory();
        SetFieldText(1004, QString::fromLocal8Bit(engine_.inputs.Pattern.c_str()));
        SetFieldText(1005, QString::fromLocal8Bit(engine_.inputs.SearchPath.c_str()));
        const std::string text = engine_.text.Slots[0].Text,
                          replace = engine_.text.Slots[0].ReplaceText;
        SetFieldText(1003, QString::fromLocal8Bit(text.c_str()));
        SetFieldText(1044, QString::fromLocal8Bit(replace.c_str()));
        ShowDriveSelection();
        // Selecting the restored drives notifies as a user's selection does.
        if (SelectedDrive()) Control(1002, kNotifyClicked);
        SetChecked(1050, icons != 0);
        showIcons = icons != 0;
        FindControl<QCheckBox>(this, 1060)->setChecked(folder != 0);
        desktopFolder = folder != 0;
    }
    Control(1044, kNotifyChange);

    FindControl<QLabel>(this, 1033)->setText("Files:");
    FindControl<QLabel>(this, 1034)->setText("Found:");
    ResetStatus();
    ReadNationalSettings();
    timerId_ = startTimer(kCounterTimerMs);
}

void ClientWindow::ConnectControls() {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        int id = ControlId(b);
        connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
    }
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        int id = ControlId(c);
        connect(c, &QCheckBox::clicked, this, [this, id] { Control(id, kNotifyClicked); });
    }
    for (int id : {1003, 1004, 1044}) {
        connect(FindControl<QLineEdit>(this, id), &QLineEdit::textChanged, this,
                [this, id] { Control(id, kNotifyChange); });
    }
    auto* drives = FindControl<QListWidget>(this, 1002);
    connect(drives, &QListWidget::itemSelectionChanged, this, [this] {
        if (syncingDrives_) return;
        SyncDriveSelection();
        Control(1002, kNotifyClicked);
    });
    auto* path = FindControl<QComboBox>(this, 1005);
    connect(path, &QComboBox::activated, this, [this] { Control(1005, kNotifyChange); });
    connect(path->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Control(1005, kNotifyBoxEnter); });
    auto* results = FindControl<ResultListView>(this, 1001);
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
    connect(results, &ResultListView::LineEnter, this, [this] { Control(1001, kNotifyEnter); });
    connect(results, &ResultListView::LineSelect, this, [this] { Control(1001, kNotifyClicked); });
}

void ClientWindow::CreateHelp() {
    if (!engine_.locateHelp) return;
    HelpLibrary library;
    std::string path = engine_.locateHelp();
    if (!path.empty() && library.Load(QString::fromLocal8Bit(path.c_str()))) {
        help_ = new HelpWindow(std::move(library), this);
        help_->hide();
        return;
    }
    MessageBox box;
    box.text = "No help is available.";
    box.caption = "QOB V7.4";
    box.icon = MessageIcon::Information;
    ShowMessageBox(box, nullptr);
}

void ClientWindow::ShowHelpPanel(int panel) {
    if (!help_) return;
    if (!help_->ShowPanel(panel)) HelpError(kHelpErrorNoPanel);
}

void ClientWindow::HelpError(int error) {
    MessageBox box;
    box.caption = "Help Error";
    box.icon = MessageIcon::Warning;
    if (help_ && error == kHelpErrorNoMemory) {
        box.text = "Help terminated due to Error";
        ShowMessageBox(box, nullptr);
        help_->hide();
        help_->deleteLater();
        help_ = nullptr;
        return;
    }
    box.text = "Help error occurred";
    ShowMessageBox(box, nullptr);
}

void ClientWindow::ShowHelpIndex() {
    if (help_) help_->ShowIndex();
}

void ClientWindow::FillDrivesList() {
    auto* list = FindControl<QListWidget>(this, 1002);
    std::string letters = engine_.presentDrives ? engine_.presentDrives() : std::string("C");
    syncingDrives_ = true;
    list->clear();
    engine_.inputs.Drives.SetDrives(letters);
    for (int i = 0; i < engine_.inputs.Drives.Count(); ++i)
        list->addItem(QString::fromLatin1(engine_.inputs.Drives.At(i).Text.c_str()));
    syncingDrives_ = false;
}

void ClientWindow::SyncDriveSelection() {
    auto* list = FindControl<QListWidget>(this, 1002);
    DriveList& drives = engine_.inputs.Drives;
    for (int i = 0; i < list->count() && i < drives.Count(); ++i)
        drives.SetSelected(i, list->item(i)->isSelected());
}

void ClientWindow::ShowPathHistory() {
    auto* box = FindControl<QComboBox>(this, 1005);
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    for (const std::string& entry : engine_.pathHistory.Entries())
        box->addItem(QString::fromLocal8Bit(entry.c_str()));
    box->setEditText(text);
    box->blockSignals(false);
}

void ClientWindow::ShowDriveSelection() {
    auto* list = FindControl<QListWidget>(this, 1002);
    const DriveList& drives = engine_.inputs.Drives;
    syncingDrives_ = true;
    for (int i = 0; i < list->count() && i < drives.Count(); ++i)
        list->item(i)->setSelected(drives.IsSelected(i));
    syncingDrives_ = false;
}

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
    if (event->timerId() != timerId_) return QWidget::timerEvent(event);
    if (engine_.run.Running) UpdateCounters();
}

void ClientWindow::UpdateCounters() {
    ++timerUpdates_;
    SearchRun& run = engine_.run;
    FindControl<TextFieldUser>(this, 1036)->SetText(QString::number(run.EntriesSeen.load()));
    FindControl<TextFieldUser>(this, 1037)->SetText(QString::number(run.FilesFound.load()));
    if (AnyInUse(engine_.text, ComputeStringCount(engine_.text))) {
        FindControl<TextFieldUser>(this, 1040)->SetText(QString::number(run.ContentFiles.load()));
        FindControl<TextFieldUser>(this, 1041)->SetText(QString::number(run.FilesDone.load()));
    } else if (engine_.DuplicateSearchOn()) {
        FindControl<TextFieldUser>(this, 1040)->SetText(QString::number(run.TakenCount.load()));
        FindControl<TextFieldUser>(this, 1041)->SetText(QString::number(run.SameCount.load()));
    }
}

void ClientWindow::SetListActions(bool on) {
    QPointer<ClientWindow> self(this);
    PostToMainThread([self, on] {
        if (self) self->listActionsEnabled = on;
    });
}

void ClientWindow::PostSearchPath(const std::string& path) {
    QPointer<ClientWindow> self(this);
    PostToMainThread([self, path] {
        if (!self) return;
        self->SetFieldText(1005,
                           path.size() > 3 ? QString::fromLocal8Bit(path.c_str() + 3) : QString());
    });
}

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

QString ClientWindow::FieldText(int id) const {
    QWidget* w = FindControl(this, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* field = qobject_cast<TextFieldUser*>(w)) return field->Text();
    return QString();
}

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
    if (QMenu* menu = submenus_.value(id)) menu->menuAction()->setEnabled(!disabled);
    if (QAction* item = menuItems_.value(id)) item->setEnabled(!disabled);
}

void ClientWindow::SetMenuChecked(int id, bool checked) {
    if (QAction* item = menuItems_.value(id)) {
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

} // namespace qob
