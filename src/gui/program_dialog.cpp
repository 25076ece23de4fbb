// Dialog behaviour shared by every dialog of the program.
#include "gui/program_dialog.h"

#include "gui/beep.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <utility>

namespace qob {
namespace {

// Gives dialogs their shared behaviour: buttons are wired by control id to virtual handlers, and
// private messages travel as posted Qt events. PostDialogMessage queues an event that
// ProgramDialog::event later picks up, sounding the alarm for kWmUser and handing other messages
// to OnMessage. Help requests from F1 or a help button go to one handler shared by all dialogs.
// Closing the frame and rejecting the dialog share closingByCommand_, which lets the close command
// itself end the dialog.
std::function<void(int)> helpHandler;

// A private message as an event: the message number and its first parameter.
class DialogMessageEvent : public QEvent {
public:
    DialogMessageEvent(int message, int param1)
        : QEvent(Type()), message_(message), param1_(param1) {}
    static QEvent::Type Type() {
        // Registered once, on first use; event() compares against this number, so it must not
        // change afterwards.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    int Message() const { return message_; }
    int Param1() const { return param1_; }

private:
    int message_;
    int param1_;
};

} // namespace

void ShowProgramHelp(int panel) {
    if (helpHandler) helpHandler(panel);
}

void PostDialogMessage(QWidget* dialog, int message, int param1) {
    // The event has to come from new, because postEvent takes ownership and the event is deleted
    // after delivery.
    if (dialog) QCoreApplication::postEvent(dialog, new DialogMessageEvent(message, param1));
}

// The parent is the reference's top-level window, while placement uses the reference itself.
ProgramDialog::ProgramDialog(int id, QWidget* reference, PlaceMode mode)
    : QDialog(reference ? reference->window() : nullptr), id_(id), reference_(reference),
      mode_(mode), units_(MeasureDefaultDialogUnits()) {
    SetControlId(this, id);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &ProgramDialog::ShowHelp);
}

ProgramDialog::ProgramDialog(const DialogLayout& layout, QWidget* reference, PlaceMode mode,
                             const ControlFactory& factory)
    : ProgramDialog(layout.id, reference, mode) {
    setWindowTitle(QString::fromLatin1(layout.title));
    const BottomUpRect size = DialogToPixels(units_, 0, 0, layout.cx, layout.cy);
    setFixedSize(size.cx, size.cy);
    BuildControls(this, layout.controls, units_, factory);
    ConnectControls();
}

void ProgramDialog::ConnectControls() {
    // The search also reaches buttons nested in other widgets. Each call adds connections, so a
    // second one would make the handlers run twice per click.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const int id = ControlId(button);
        if (!id) continue;
        // Tested first, since a help button would otherwise fall through to OnCommand.
        if (button->property(kHelpButtonProperty).toBool())
            connect(button, &QAbstractButton::clicked, this, &ProgramDialog::ShowHelp);
        else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnControl(id); });
        else
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
}

void ProgramDialog::AlarmAndFocus(int controlId) {
    Beep(1000, 100);
    if (QWidget* control = FindControl(this, controlId)) control->setFocus();
}

std::function<void(int)> ProgramDialog::SetHelpHandler(std::function<void(int)> handler) {
    return std::exchange(helpHandler, std::move(handler));
}

void ProgramDialog::ShowHelp() {
    ShowProgramHelp(id_);
}

bool ProgramDialog::Checked(int id) const {
    auto* box = FindControl<QAbstractButton>(this, id);
    return box && box->isChecked();
}

void ProgramDialog::SetChecked(int id, bool on) {
    if (auto* box = FindControl<QAbstractButton>(this, id)) box->setChecked(on);
}

void ProgramDialog::OnCommand(int) {}
void ProgramDialog::OnControl(int) {}
bool ProgramDialog::OnMessage(int, int) {
    return false;
}

bool ProgramDialog::event(QEvent* event) {
    if (event->type() == DialogMessageEvent::Type()) {
        auto* message = static_cast<DialogMessageEvent*>(event);
        if (message->Message() == kWmUser)
            AlarmAndFocus(message->Param1());
        else
            OnMessage(message->Message(), message->Param1());
        // The message ends here whatever OnMessage answered.
        return true;
    }
    return QDialog::event(event);
}

void ProgramDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the dialog; one hidden and shown again is left where it was.
    if (placed_) return;
    placed_ = true;
    PlaceDialog(this, reference_, mode_);
}

void ProgramDialog::closeEvent(QCloseEvent* event) {
    if (closeCommand_ && !closingByCommand_) {
        // Closing the frame is the dialog's Cancel or Quit; that button decides.
        event->ignore();
        // With the flag set, a reject() made by OnCommand goes straight to QDialog. Without it
        // that call would run the close command again, without end.
        closingByCommand_ = true;
        OnCommand(closeCommand_);
        closingByCommand_ = false;
        return;
    }
    QDialog::closeEvent(event);
}

void ProgramDialog::reject() {
    // The Escape key arrives here rather than in closeEvent, and becomes the close command in the
    // same way.
    if (closeCommand_ && !closingByCommand_) {
        closingByCommand_ = true;
        OnCommand(closeCommand_);
        closingByCommand_ = false;
        return;
    }
    QDialog::reject();
}

} // namespace qob
