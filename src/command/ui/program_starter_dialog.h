// The program starter (dialog 107): the arguments, environment and working directory for one
// start of a found program. Ok keeps the typed texts in the record and lets the start go on;
// Cancel stops it.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

namespace qob {

class ProgramStarterDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kCancel = 9000;
    static constexpr int kClear = 9001;
    static constexpr int kWorkingDirectory = 9002;
    static constexpr int kOk = 9003;
    static constexpr int kEnvironment = 9004;
    static constexpr int kArguments = 9005;
    static constexpr int kHelp = 9006;

    static constexpr int kFieldLimit = 200;

    ProgramStarterDialog(ProgramStarterSettings& settings, QWidget* reference);

protected:
    void OnCommand(int id) override;

private:
    ProgramStarterSettings& settings_;
};

// Runs the dialog modally over the reference window; true after Ok (settings.goOn is 1 then,
// 0 after Cancel).
bool RunProgramStarterDialog(QWidget* reference, ProgramStarterSettings& settings);

} // namespace qob
