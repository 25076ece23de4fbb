// The ".CMD-File maker" (dialog 103): the commands, the transformation template and the file
// name of a command file made from the result list, the options for REXX and the duplicate
// search, Make, and Edit and Run of the file made. The file is written off the main thread,
// so that the dialog stays responsive while a long list is written.
#pragma once

#include "gui/program_dialog.h"
#include "platform/thread.h"
#include "shell/client_data_records.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"

#include <functional>
#include <optional>
#include <string>

namespace qob {

class MessageService;
class ResultList;
struct BatchMakePlan;
struct BatchWriteResult;

// What the dialog asks of the rest of the program.
struct BatchMakerDialogServices {
    // The profile the default file name and directory come from.
    std::function<Settings()> profile;
    // The user's home, which stands in for a directory that was never set.
    SystemPaths system;
    // Edit: the editor invocation for the file; Run .CMD: the batch runner for it. Called with
    // the file's DOS path (fullName) and the dialog as owner.
    std::function<void(const std::string& fullName, QWidget* owner)> edit;
    std::function<void(const std::string& fullName, QWidget* owner)> run;
    // The directory button: a directory chosen by the user (a DOS path), or nullopt; current is
    // the directory the file goes to now. Without it the button is disabled.
    std::function<std::optional<std::string>(QWidget* owner, const std::string& current)>
        chooseDirectory;
};

// The program's profile and host paths, and the standard file dialog in directory mode for the
// directory button; Edit and Run are left to the caller (UseBatchLaunchers).
BatchMakerDialogServices ProgramBatchMakerServices();

class BatchMakerDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kDirect = 5000;
    static constexpr int kTemplate = 5001;
    static constexpr int kClear = 5002;
    static constexpr int kBefore = 5003;
    static constexpr int kAfter = 5004;
    static constexpr int kFileName = 5005;
    static constexpr int kMake = 5006;
    static constexpr int kEdit = 5007;
    static constexpr int kRun = 5008;
    static constexpr int kCancel = 5009;
    static constexpr int kDirectory = 5010;
    static constexpr int kHelp = 5011;
    static constexpr int kRexx = 5012;
    static constexpr int kCommentInPath = 5013;
    static constexpr int kCommentFirst = 5014;

    BatchMakerDialog(BatchMakerSettings& record, const ResultList& results,
                     const DuplicateSearchState& duplicates, bool bubbleHelp,
                     BatchMakerDialogServices services, MessageService& messages,
                     QWidget* reference);
    ~BatchMakerDialog() override;

    // Shows or removes the bubble help of the controls (the working options switch it while
    // the dialog is open).
    void SetBubbleHelp(bool on);
    bool BubbleHelpShown() const { return bubbleHelp_; }
    // A file is being written; the buttons wait for it.
    bool Writing() const { return writing_; }

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Open();
    void ReadFields();
    void ShowRecord();
    void StartMake();
    void WriteEnded(const BatchMakePlan& plan, const BatchWriteResult& result);
    void EnableButtons(bool on);
    void Close();

    BatchMakerSettings& record_;
    const ResultList& results_;
    const DuplicateSearchState& duplicates_;
    BatchMakerDialogServices services_;
    MessageService& messages_;
    bool bubbleHelp_ = false;
    bool writing_ = false;
    bool editEnabled_ = false;
    bool runEnabled_ = false;
    platform::OwnedThread writer_;
};

// Runs the dialog modally over the reference window; it always ends with 0 (the record keeps
// what was typed for the next opening).
int RunBatchMakerDialog(QWidget* reference, BatchMakerSettings& record, const ResultList& results,
                        const DuplicateSearchState& duplicates, bool bubbleHelp,
                        const BatchMakerDialogServices& services);

} // namespace qob
