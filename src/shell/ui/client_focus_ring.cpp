// The client window's focus ring: Tab, Backtab and Enter move through the main window's controls
// in a fixed order, skipping what cannot take the focus, and Enter clicks the focused button or
// toggles the focused check box. The input hook runs them when these keys are released on the
// control they were pressed on; their presses do nothing on the ring's controls.
#include "shell/ui/client_window.h"

#include "gui/control_lookup.h"
#include "gui/input_hook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace qob {

using namespace ids;

namespace {

// The ring's order by control id (the search path and environment variable boxes take the
// focus for their entry parts); kFolder is the check box "WPS Folder", -kFolder the folder
// button.
constexpr int kRing[] = {kSearchPathButton, kSearchPathField,
                         kPatternField,     kMorePatternsButton,
                         kSearchTextField,  kMoreStringsButton,
                         kReplaceField,     kMoreReplacementsButton,
                         kDirsOnlyBox,      kNoSubdirsBox,
                         kExcludeBox,       kEnvironmentBox,
                         kEnvVariableField, kShowIconsBox,
                         kFolder,           kAllDrivesBox,
                         kCaseBox,          kWordBox,
                         kHexBox,           kAllOccurrencesBox,
                         kRegexBox,         kNotBox,
                         kResultList,       kSearchButton,
                         kEditorButton,     kProgramButton,
                         kDeleteButton,     kShellButton,
                         kPrintFileButton,  kReverseButton,
                         kMemoryButton,     -kFolder,
                         kStopButton,       kBatchButton,
                         kPrintListButton,  kWriteFileButton,
                         kClipboardButton,  kContainerButton,
                         kDirSizeButton,    kDeleteTreeButton,
                         kRebootButton,     kBigListBox};

// Keeps Tab and Backtab presses from moving the focus on a control of the ring: the focus moves
// when the key is released.
class RingTabFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
};

} // namespace

void ClientWindow::BuildFocusRing() {
    focusRing_.clear();
    for (int id : kRing) {
        QWidget* w = nullptr;
        if (id == kFolder)
            w = FindControl<QCheckBox>(this, kFolder);
        else if (id == -kFolder)
            w = FindControl<QPushButton>(this, kFolder);
        else
            w = FindControl(this, id);
        focusRing_.push_back(w);
    }
    auto* tabs = new RingTabFilter(this);
    for (QWidget* w : focusRing_) {
        if (!w) continue;
        w->installEventFilter(tabs);
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
            box->lineEdit()->installEventFilter(tabs);
    }
    if (!inputHook_)
        inputHook_ = new InputHook(
            {[this] { FocusNext(); }, [this] { FocusPrevious(); }, [this] { ClickFocused(); }},
            this);
    if (!focusRing_.empty() && focusRing_[0]) focusRing_[0]->setFocus();
}

bool ClientWindow::FocusEligible(int index) const {
    QWidget* w = focusRing_[index];
    if (!w || !w->isEnabled() || w->isHidden()) return false;
    if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
        // The result list only while its first line has text.
        QAbstractItemModel* model = list->model();
        return model && model->rowCount() > 0 && !model->index(0, 0).data().toString().isEmpty();
    }
    return true;
}

int ClientWindow::RingIndexOfFocus(bool fromTop) const {
    // The focus of the whole program: while a dialog has it, the ring is left alone.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return -1;
    const int n = static_cast<int>(focusRing_.size());
    for (int k = 0; k < n; ++k) {
        int i = fromTop ? k : n - 1 - k;
        if (focusRing_[i] == focus) return i;
    }
    return -1;
}

void ClientWindow::MoveFocus(bool next) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && !focusRing_.empty() && focus == focusRing_[1]) StoreSearchPath();
    const int at = RingIndexOfFocus(next);
    if (at < 0) return;
    const int n = static_cast<int>(focusRing_.size());
    for (int step = 1; step <= n; ++step) {
        int i = next ? (at + step) % n : (at - step + n) % n;
        if (!FocusEligible(i)) continue;
        focusRing_[i]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        (next ? lastTabIndex_ : lastBacktabIndex_) = i;
        return;
    }
}

void ClientWindow::FocusNext() {
    MoveFocus(true);
}

void ClientWindow::FocusPrevious() {
    MoveFocus(false);
}

void ClientWindow::ClickFocused() {
    const int at = RingIndexOfFocus(true);
    if (at < 0) return;
    if (auto* button = qobject_cast<QAbstractButton*>(focusRing_[at])) button->click();
}

bool ClientWindow::focusNextPrevChild(bool next) {
    if (RingIndexOfFocus(true) < 0) return QWidget::focusNextPrevChild(next);
    if (next)
        FocusNext();
    else
        FocusPrevious();
    return true;
}

} // namespace qob
