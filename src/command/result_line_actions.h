// The actions on result lines: activating a line (by its file type, or the editor or start
// button's request), running a batch file from the list with arguments, and deleting the file
// of the selected line. The windows supply the two dialogs of these actions; the rest goes
// through the result list, the launchers and the message service.
#pragma once

#include "command/launchers.h"
#include "command/result_line_rules.h"
#include "search/result_list.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qob {

struct ClientData;

// The two dialogs: the command file executor and the batch file's arguments.
class LineActionDialogs {
public:
    enum class CommandFileChoice { Cancel = 0, Edit = 1, Exec = 2 };
    virtual ~LineActionDialogs() = default;
    // Shows the file of the record and asks whether to run it, edit it, or do neither.
    virtual CommandFileChoice AskCommandFileAction(const SelectedCommandFile& file) = 0;
    // Asks for the arguments of a batch file run (empty on opening); Ok stores them in
    // arguments and returns true.
    virtual bool AskBatchArguments(std::string_view file, BatchArguments& arguments) = 0;
};

class ResultLineActions {
public:
    // The activations whose file went to the desktop and may come back when it cannot be
    // opened there (the opener never says it succeeded, so only the latest are kept).
    static constexpr std::size_t kPendingDesktopOpens = 32;

    ResultLineActions(ResultList& results, LauncherContext& launchers, LineActionDialogs& dialogs,
                      ClientData& records);

    // Acts on line index, whose text line is as it was read (the action works on this text in
    // its own spelling, never a shortened or upper-cased copy). A line inside a file's block
    // activates the file's own line (the selection moves to it meanwhile and comes back), with
    // the hit this line tells for the editor.
    void ActivateResultLine(std::string_view line, int index, const LineActionFlags& flags);

    // Asks for the arguments and runs the batch file in the command processor. Cancel says
    // "You canceled running the .CMD batch file." (".BAT" for a DOS batch file). A file whose
    // name cannot be quoted safely is refused before anything is asked.
    void RunBatchFromList(std::string_view file);

    // Asks "Ok to delete File %s?" for the selected file line and deletes the file; when that
    // fails its attributes are cleared for a second try, and when that fails too they are put
    // back and "Can't delete file %s! DosDelete Error %i." is shown. Once the file is gone its
    // block leaves the list and removePath is told. True when the file was deleted.
    bool DeleteSelectedFile();

    // The desktop could not open file: when an activation sent it there, the editor opens it
    // now (true); otherwise nothing happens here (false).
    bool DesktopOpenFailed(std::string_view file);

    // Told the path of every file deleted from the list (the container view drops its record).
    std::function<void(const std::string& path)> removePath;

private:
    struct PendingOpen {
        std::string file;
        std::optional<HitLocation> hit;
    };

    void ActivateFileLine(const std::string& line, int index, const LineActionFlags& flags);
    // The editor's line and search text: those of the hit, or none.
    void SetLineInfo(const std::optional<HitLocation>& hit);
    std::optional<HitLocation> FindHit(int index, int mode) const;
    void Edit(const std::string& file, int index);
    MessageService& Messages() const;

    ResultList& results_;
    LauncherContext& launchers_;
    LineActionDialogs& dialogs_;
    ClientData& records_;
    std::deque<PendingOpen> pendingOpens_;
};

} // namespace qob
