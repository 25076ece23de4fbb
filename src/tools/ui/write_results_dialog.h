// The dialog that writes the result list to a text file (dialog 127): it names the file, keeps
// the name in the profile, writes the file and opens it in the user's editor. It stays open
// after a write, so that the file can be looked at with Edit.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <functional>
#include <optional>
#include <string>

namespace qob {

class MessageService;
class ResultList;

// What the dialog reads and calls.
struct WriteResultsSources {
    // The kept name ("WriteFile", with its boot-drive default) and its keeping.
    std::function<std::string()> readFileName;
    std::function<void(const std::string&)> storeFileName;
    // Writes the result list to the file: 0 when written (Write's answer).
    std::function<int(const std::string&)> write;
    // The file dialog: pattern "*.*", title "QOB V7.5a Write file selection.", button
    // "Use!"; the chosen directory and name joined as a DOS path, nullopt when cancelled.
    std::function<std::optional<std::string>(QWidget* parent)> chooseFile;
    // Opens the file in the user's editor.
    std::function<void(const std::string&)> editFile;
    // Where the dialog's own message goes (null: the window's boxes).
    MessageService* messages = nullptr;
};

// The program's: the profile, Write on this result list with the window's boxes, and the
// standard file dialog; editFile comes from the editor launcher.
WriteResultsSources ProgramWriteResultsSources(ResultList& results,
                                               std::function<void(const std::string&)> editFile);

// The standard file dialog as the File button asks it.
std::optional<std::string> ChooseResultsFile(QWidget* parent);

class WriteResultsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kFile = 26000;
    static constexpr int kPrompt = 26001;
    static constexpr int kName = 26002;
    static constexpr int kWrite = 26003;
    static constexpr int kCancel = 26004;
    static constexpr int kReset = 26005;
    static constexpr int kHelp = 26006;
    static constexpr int kEdit = 26007;

    WriteResultsDialog(WriteFileSettings& settings, WriteResultsSources sources,
                       QWidget* reference);

    // Whether a file was written while the dialog was open.
    bool Written() const { return written_; }

protected:
    void OnCommand(int id) override;

private:
    void SetName(const std::string& name);
    void Write();

    WriteFileSettings& settings_;
    WriteResultsSources sources_;
    bool written_ = false;
};

// Runs the dialog modally over the reference window; true when a file was written.
bool RunWriteResultsDialog(QWidget* reference, WriteFileSettings& settings,
                           const WriteResultsSources& sources);

} // namespace qob
