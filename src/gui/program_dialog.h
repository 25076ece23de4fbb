// The common behaviour of the program's dialogs: controls found and handled by id, the dialog
// placed over its reference window when it opens, the entry controls' request to sound the
// alarm and take the focus to a control, closing the frame acting as the dialog's Cancel or
// Quit button, and the help panel of the dialog's id.
#pragma once

#include "gui/window_helpers.h"

#include <QDialog>

#include <functional>

namespace qob {

class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    // id: the dialog's resource id (also its help panel); reference: the client window the
    // dialog is placed over.
    ProgramDialog(int id, QWidget* reference, PlaceMode mode = PlaceMode::CentreOnReference);

    int DialogId() const { return id_; }

    // Connects every button, check box and radio button that carries an id to OnCommand or
    // OnControl; call once the controls exist (after a Designer form's setupUi).
    void ConnectControls();

    // The request of an entry control: warning alarm, then the focus to the control of this id.
    void AlarmAndFocus(int controlId);

    // The id of the button that closing the frame stands for (Cancel or Quit); 0: just close.
    void SetCloseCommand(int id) { closeCommand_ = id; }

    // Shows a help panel; the program sets it once (without it help requests do nothing).
    // Returns the handler it replaces.
    static std::function<void(int panel)> SetHelpHandler(std::function<void(int panel)> handler);
    void ShowHelp();

protected:
    // A push button of this id was pressed (also the close command).
    virtual void OnCommand(int id);
    // A check box or radio button of this id was clicked.
    virtual void OnControl(int id);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    int id_;
    QWidget* reference_;
    PlaceMode mode_;
    int closeCommand_ = 0;
    bool placed_ = false;
    bool closingByCommand_ = false;
};

} // namespace qob
