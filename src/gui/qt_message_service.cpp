// Message boxes for the engine and the windows.
#include "gui/qt_message_service.h"

#include "gui/beep.h"
#include "gui/main_thread_call.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace qob {
namespace {

// Shows message boxes and brings back the button pressed, whichever thread asks. The service and
// the windows meet in ShowMessageBox, which has ShowOnMainThread build a QMessageBox from the
// box's fields and translate the result. A responder, when set, is asked there before a dialog is
// made and so takes the place of the box.
MessageResponder responder;

QMessageBox::StandardButton ToQt(MessageButton b) {
    switch (b) {
    case MessageButton::Ok:
        return QMessageBox::Ok;
    case MessageButton::Cancel:
        return QMessageBox::Cancel;
    case MessageButton::Yes:
        return QMessageBox::Yes;
    case MessageButton::No:
        return QMessageBox::No;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::Ok;
}

MessageButton FromQt(int b, const MessageBox& box) {
    switch (b) {
    case QMessageBox::Ok:
        return MessageButton::Ok;
    case QMessageBox::Cancel:
        return MessageButton::Cancel;
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    default:
        // Any other result gives OK for a box with that button alone, else Cancel, even for a
        // YesNo box.
        return box.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Cancel;
    }
}

MessageButton ShowOnMainThread(const MessageBox& box, QWidget* owner) {
    if (responder) return responder(box);
    QMessageBox dialog(owner);
    dialog.setWindowTitle(QString::fromLocal8Bit(box.caption.data(), int(box.caption.size())));
    dialog.setText(QString::fromLocal8Bit(box.text.data(), int(box.text.size())));
    switch (box.icon) {
    case MessageIcon::Exclamation:
    case MessageIcon::Warning:
        dialog.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        dialog.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Information:
        dialog.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Critical:
        dialog.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons buttons;
    switch (box.buttons) {
    case MessageButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case MessageButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    dialog.setStandardButtons(buttons);
    // Comes after setStandardButtons, because Qt can only make a button the default once the
    // dialog has it.
    if (BoxOffers(box.buttons, box.defaultButton)) dialog.setDefaultButton(ToQt(box.defaultButton));
    if (!owner) dialog.setWindowModality(Qt::ApplicationModal);
    return FromQt(dialog.exec(), box);
}

} // namespace

MessageButton QtMessageService::Show(const MessageBox& box) {
    return ShowMessageBox(box, nullptr);
}

void QtMessageService::Beep(int frequencyHz, int durationMs) {
    // The platform:: prefix is needed: a plain Beep would name this method and call itself.
    platform::Beep(static_cast<std::uint32_t>(frequencyHz), static_cast<std::uint32_t>(durationMs));
}

QtMessageService& WindowMessages() {
    static QtMessageService service;
    return service;
}

MessageResponder SetMessageResponder(MessageResponder r) {
    return std::exchange(responder, std::move(r));
}

MessageButton ShowMessageBox(const MessageBox& box, QWidget* owner) {
    // Preset to the answer FromQt gives for a box closed without a button, and kept if the call
    // below does not run.
    MessageButton answer =
        box.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Cancel;
    // The lambda writes to locals by reference, so it must have finished before this function
    // returns.
    RunOnMainThread([&] { answer = ShowOnMainThread(box, owner); });
    return answer;
}

} // namespace qob
