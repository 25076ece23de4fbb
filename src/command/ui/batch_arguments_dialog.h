// The arguments of a batch file run from the result list (dialog 112): the file is shown, the
// field starts empty; Ok keeps what was typed for the run, Cancel runs nothing.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <string_view>

namespace qob {

class BatchArgumentsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kCancel = 14000;
    static constexpr int kClear = 14001;
    static constexpr int kOk = 14002;
    static constexpr int kArguments = 14003;
    static constexpr int kFile = 14004;
    static constexpr int kHelp = 14006;

    static constexpr int kFieldLimit = 200;

    BatchArgumentsDialog(std::string_view file, BatchArguments& arguments, QWidget* reference);

protected:
    void OnCommand(int id) override;

private:
    BatchArguments& arguments_;
};

// Runs the dialog modally over the reference window; true after Ok (the typed text is in
// arguments then).
bool RunBatchArgumentsDialog(QWidget* reference, std::string_view file, BatchArguments& arguments);

} // namespace qob
