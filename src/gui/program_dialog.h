// The common behaviour of the program's dialogs: built from a layout table, controls found and
// handled by id, the dialog placed over its reference window when it opens, the entry controls'
// request (the private message 4096) to sound the alarm and take the focus to a control,
// closing the frame acting as the dialog's Cancel or Quit button, and the help panel of the
// dialog's id.
#pragma once

#include "gui/control_layout.h"
#include "gui/control_lookup.h"
#include "gui/dialog_builder.h"
#include "gui/dialog_units.h"
#include "gui/window_helpers.h"

#include <QDialog>

#include <functional>

namespace qob {

// The private message of an entry control to its dialog: first parameter the id of the control
// that is to get the focus after the warning alarm.
inline constexpr int kWmUser = 4096;

// Shows a help panel through the handler the program set (ProgramDialog::SetHelpHandler);
// nothing without one.
void ShowProgramHelp(int panel);

// Posts a private message to a dialog; it is handled once the main thread's loop runs.
void PostDialogMessage(QWidget* dialog, int message, int param1);

class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    // id: the dialog's resource id (also its help panel); reference: the client window the
    // dialog is placed over.
    ProgramDialog(int id, QWidget* reference, PlaceMode mode = PlaceMode::CentreOnReference);
    // A dialog made from its layout table: its title, size and controls, connected. The factory
    // makes the controls of registered classes.
    ProgramDialog(const DialogLayout& layout, QWidget* reference,
                  PlaceMode mode = PlaceMode::CentreOnReference,
                  const ControlFactory& factory = {});

    int DialogId() const { return id_; }
    // The dialog units the dialog was built with.
    const DialogUnits& Units() const { return units_; }

    // Connects every button, check box and radio button that carries an id to OnCommand or
    // OnControl (a help button to ShowHelp); call once the controls exist. A dialog made from its
    // layout table is connected already.
    void ConnectControls();

    // The request of an entry control: warning alarm, then the focus to the control of this id.
    void AlarmAndFocus(int controlId);

    // The id of the button that closing the frame stands for (Cancel or Quit); 0: just close.
    void SetCloseCommand(int id) { closeCommand_ = id; }

    // Shows a help panel; the program sets it once (without it help requests do nothing).
    // Returns the handler it replaces.
    static std::function<void(int panel)> SetHelpHandler(std::function<void(int panel)> handler);
    void ShowHelp();

    // The control of this id (of the given type), or nullptr.
    template <class T = QWidget> T* Control(int id) const { return FindControl<T>(this, id); }
    // Check box state; false when there is no such box.
    bool Checked(int id) const;
    void SetChecked(int id, bool on);
    void Enable(int id, bool on) { EnableControl(this, id, on); }

protected:
    // A push button of this id was pressed (also the close command).
    virtual void OnCommand(int id);
    // A check box or radio button of this id was clicked.
    virtual void OnControl(int id);
    // A private message other than kWmUser; false when the dialog does not handle it.
    virtual bool OnMessage(int message, int param1);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    int id_;
    QWidget* reference_;
    PlaceMode mode_;
    DialogUnits units_;
    int closeCommand_ = 0;
    bool placed_ = false;
    bool closingByCommand_ = false;
};

} // namespace qob
