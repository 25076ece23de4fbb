// The command file executor (dialog 108): a batch file was activated in the result list; the
// user chooses to run it (its arguments are asked next), to edit it, or neither.
#pragma once

#include "gui/program_dialog.h"

#include <string_view>

namespace qob {

class CommandFileDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kCancel = 10000;
    static constexpr int kEdit = 10001;
    static constexpr int kExec = 10002;
    static constexpr int kHelp = 10004;
    static constexpr int kFile = 10005;

    // What the dialog ends with.
    static constexpr int kResultCancel = 0;
    static constexpr int kResultEdit = 1;
    static constexpr int kResultExec = 2;

    CommandFileDialog(std::string_view file, QWidget* reference);

protected:
    void OnCommand(int id) override;
};

// Runs the dialog modally over the reference window; returns kResultExec, kResultEdit or
// kResultCancel.
int RunCommandFileDialog(QWidget* reference, std::string_view file);

} // namespace qob
