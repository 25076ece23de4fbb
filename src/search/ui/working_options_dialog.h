// The working options dialog (dialog 120): the most content-search threads at once, how they are
// scheduled (by available memory, with the size above which files are scheduled automatically,
// or by the allowed threads), the warnings, the context lines shown around a hit, the verbose
// report and bubble help. Everything it sets is kept in the settings profile.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"
#include "shell/settings.h"

#include <functional>

namespace qob {

class MessageService;

struct WorkingOptionsServices {
    // Raises the process's limit of open files to at least the new threads limit.
    std::function<void(int32_t threads)> ensureFileHandles;
    // Switches bubble help on or off for the main window and the command file maker.
    std::function<void(bool on)> switchBubbleHelp;
};

class WorkingOptionsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kWarnAccess = 19000;
    static constexpr int kOk = 19001;
    static constexpr int kCancel = 19002;
    static constexpr int kHelp = 19003;
    static constexpr int kFileSizeText1 = 19008;
    static constexpr int kFileSizeText2 = 19009;
    static constexpr int kFileSizeLimit = 19010;
    static constexpr int kThreadsLimit = 19011;
    static constexpr int kAskReplace = 19012;
    static constexpr int kByThreads = 19013;
    static constexpr int kByMemory = 19014;
    static constexpr int kVerbose = 19015;
    static constexpr int kContextLine = 19016;
    static constexpr int kContextLines = 19017;
    static constexpr int kContextLabel = 19018;
    static constexpr int kBubbleHelp = 19019;

    WorkingOptionsDialog(WorkingOptions& options, const Settings& settings,
                         MessageService& messages, WorkingOptionsServices services,
                         QWidget* reference);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    void ApplyEnabling();
    void Accept();
    void SetField(int id, int32_t value);

    WorkingOptions& options_;
    Settings settings_;
    MessageService& messages_;
    WorkingOptionsServices services_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunWorkingOptionsDialog(QWidget* reference, WorkingOptions& options, const Settings& settings,
                             MessageService& messages, const WorkingOptionsServices& services);

} // namespace qob
