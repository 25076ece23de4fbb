// The default generated batch file (dialog 111): the name and the drive and directory that the
// ".CMD-File maker" starts with.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"

#include <functional>

namespace qob {

class MessageService;

class DefaultBatchFileDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kName = 13002;
    static constexpr int kDirectory = 13003;
    static constexpr int kOk = 13004;
    static constexpr int kCancel = 13005;
    static constexpr int kHelp = 13006;

    // profile: where the defaults are read and kept; system: the user's home for a directory
    // that was never set.
    DefaultBatchFileDialog(DefaultBatchFile& record, BatchMakerSettings& maker,
                           std::function<Settings()> profile, SystemPaths system,
                           MessageService& messages, QWidget* reference);

protected:
    void OnCommand(int id) override;

private:
    DefaultBatchFile& record_;
    BatchMakerSettings& maker_;
    std::function<Settings()> profile_;
    MessageService& messages_;
};

// Runs the dialog modally over the reference window with the program's profile; true when it
// was closed with Ok (the new defaults are kept then).
bool RunDefaultBatchFileDialog(QWidget* reference, DefaultBatchFile& record,
                               BatchMakerSettings& maker);

} // namespace qob
