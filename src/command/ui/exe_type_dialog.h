// The executables starter (dialog 113): asked when a program could not be started in any way,
// it lets the user say what kind of program it is (Windowed application is checked when it
// opens); Ok stores the application and session type of the choice.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <optional>
#include <string_view>

namespace qob {

class ExeTypeDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 15000;
    static constexpr int kCancel = 15001;
    static constexpr int kProgram = 15013;
    static constexpr int kHelp = 15014;

    // program: the name shown.
    ExeTypeDialog(ExeTypeChoice& choice, std::string_view program, QWidget* reference);

    // The radio button checked now, 0 when none is.
    int CheckedButton() const;

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    ExeTypeChoice& choice_;
};

// Runs the dialog modally over the reference window: the choice after Ok, nullopt after Cancel.
std::optional<ExeTypeChoice> RunExeTypeDialog(QWidget* reference, std::string_view program);

} // namespace qob
