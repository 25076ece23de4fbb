// Dialog behaviour shared by every dialog of the program.
#include "gui/program_dialog.h"

#include "gui/beep.h"
#include "gui/control_lookup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace qob {
namespace {

std::function<void(int)> helpHandler;

} // namespace

ProgramDialog::ProgramDialog(int id, QWidget* reference, PlaceMode mode)
    : QDialog(reference ? reference->window() : nullptr), id_(id), reference_(reference),
      mode_(mode) {
    SetControlId(this, id);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &ProgramDialog::ShowHelp);
}

void ProgramDialog::ConnectControls() {
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const int id = ControlId(button);
        if (!id) continue;
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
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
    if (helpHandler) helpHandler(id_);
}

void ProgramDialog::OnCommand(int) {}
void ProgramDialog::OnControl(int) {}

void ProgramDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    PlaceDialog(this, reference_, mode_);
}

void ProgramDialog::closeEvent(QCloseEvent* event) {
    if (closeCommand_ && !closingByCommand_) {
        // Closing the frame is the dialog's Cancel or Quit; that button decides.
        event->ignore();
        closingByCommand_ = true;
        OnCommand(closeCommand_);
        closingByCommand_ = false;
        return;
    }
    QDialog::closeEvent(event);
}

void ProgramDialog::reject() {
    if (closeCommand_ && !closingByCommand_) {
        closingByCommand_ = true;
        OnCommand(closeCommand_);
        closingByCommand_ = false;
        return;
    }
    QDialog::reject();
}

} // namespace qob
