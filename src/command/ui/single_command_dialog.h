// The single file/dir command executor (dialog 110): one command typed by the user run on the
// selected result line, as command "line" tail, in a command processor window. The dialog is
// modeless and stays open for further commands; the record keeps the command and the tail for
// the next opening.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <functional>
#include <string>

namespace qob {

struct SingleCommandSources {
    std::function<std::string()> selectedLine; // the selected result line
    std::function<std::string()> resultKind;   // "Files" or "Directories"
    // Runs the command of the record (ExecuteSingleCommand in the program).
    std::function<int(const CommandExecSettings&)> execute;
};

class SingleCommandDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kClear = 12000;
    static constexpr int kExecute = 12001;
    static constexpr int kQuit = 12002;
    static constexpr int kTail = 12003;
    static constexpr int kSelected = 12005;
    static constexpr int kCommand = 12007;
    static constexpr int kKind = 12009;
    static constexpr int kHelp = 12013;

    static constexpr int kFieldLimit = 200;

    SingleCommandDialog(CommandExecSettings& exec, SingleCommandSources sources,
                        QWidget* reference);

    // Fills the dialog as it opens: the record's command and tail, the selected line and the
    // result kind. The program calls it again each time it shows the dialog anew.
    void Open();

protected:
    void OnCommand(int id) override;

private:
    void UpdateButtons();
    void Execute();

    CommandExecSettings& exec_;
    SingleCommandSources sources_;
};

} // namespace qob
