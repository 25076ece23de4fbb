// The dialogs of the directory tools: "QOB V7.5a Directory Report" (dialog 104) and "QOB V7.5a
// Directory Deleter" (dialog 114). Each takes a path (typed, or chosen with its Dir button),
// starts its tool's thread with Run, stops it with Stop and empties its fields with Clear;
// Quit closes it and leaves a running tool going. While a search or a tool runs, Run and Clear
// (and the report's "Only empty directories") are off; the running tool switches them back on
// by title when it ends.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <functional>
#include <string>

namespace qob {

class DirToolThreads;
struct SearchRun;

// The directory selection of a Dir button: the dialog's title and name pattern, and the path
// the field holds now; the chosen directory as a DOS path, empty when none was chosen.
using DirectorySelection =
    std::function<std::string(QWidget* owner, const std::string& title, const std::string& pattern,
                              const std::string& current)>;
// The program's: the standard file dialog in directory mode (FileOpen), on the drive of the
// current path.
std::string SelectDirectory(QWidget* owner, const std::string& title, const std::string& pattern,
                            const std::string& current);

// What both dialogs share: the path field, the Dir, Run, Stop, Clear and Quit buttons.
class DirToolDialog : public ProgramDialog {
    Q_OBJECT
public:
    struct Ids {
        int path, dir, run, stop, clear, quit;
    };
    DirToolDialog(const DialogLayout& layout, Ids ids, std::string& path, const SearchRun& run,
                  DirToolThreads& threads, DirectorySelection select, const char* selectionTitle,
                  QWidget* reference);

protected:
    void OnCommand(int id) override;
    // Run pressed with the path as typed; true when the tool started.
    virtual bool StartTool(const std::string& typed) = 0;
    virtual void StopTool() = 0;
    // Clear: the tool's own fields besides the path.
    virtual void ClearMore() {}
    // The controls Run switches off while the tool runs.
    virtual void Lock(bool on);

    DirToolThreads& threads_;

private:
    Ids ids_;
    std::string& path_;
    DirectorySelection select_;
    const char* selectionTitle_;
};

class DirReportDialog : public DirToolDialog {
    Q_OBJECT
public:
    static constexpr int kEmptyOnly = 6000;
    static constexpr int kStop = 6001;
    static constexpr int kClear = 6002;
    static constexpr int kRun = 6003;
    static constexpr int kQuit = 6004;
    static constexpr int kPrompt = 6005;
    static constexpr int kPath = 6006;
    static constexpr int kHelp = 6007;
    static constexpr int kDir = 6008;

    DirReportDialog(DirReportSettings& settings, const SearchRun& run, DirToolThreads& threads,
                    DirectorySelection select, QWidget* reference);

protected:
    bool StartTool(const std::string& typed) override;
    void StopTool() override;
    void ClearMore() override;
    void Lock(bool on) override;

private:
    DirReportSettings& settings_;
};

class DirDeleterDialog : public DirToolDialog {
    Q_OBJECT
public:
    static constexpr int kStop = 16001;
    static constexpr int kClear = 16002;
    static constexpr int kRun = 16003;
    static constexpr int kQuit = 16004;
    static constexpr int kPrompt = 16005;
    static constexpr int kWarning = 16006;
    static constexpr int kPath = 16007;
    static constexpr int kHelp = 16008;
    static constexpr int kDir = 16009;

    DirDeleterDialog(DirDeleterSettings& settings, const SearchRun& run, DirToolThreads& threads,
                     DirectorySelection select, QWidget* reference);

protected:
    bool StartTool(const std::string& typed) override;
    void StopTool() override;

private:
    DirDeleterSettings& settings_;
};

// Run the dialogs modally over the reference window; true when they were left with Quit
// (closing the frame counts as Quit).
bool RunDirReportDialog(QWidget* reference, DirReportSettings& settings, const SearchRun& run,
                        DirToolThreads& threads, const DirectorySelection& select);
bool RunDirDeleterDialog(QWidget* reference, DirDeleterSettings& settings, const SearchRun& run,
                         DirToolThreads& threads, const DirectorySelection& select);

} // namespace qob
