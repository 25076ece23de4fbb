// Handing work to other programs: running a command file in a command processor window that
// stays open, opening a file in the user's editor at the line of a hit, and running one typed
// command on the selected result line. Each builds a start request (the functions named
// ...Request, kept apart so the texts can be checked) and hands it to StartProgram.
#pragma once

#include "command/program_starter.h"

#include <optional>
#include <string>
#include <string_view>

namespace qob {

class Settings;

// The command processor's title for command files.
inline constexpr std::string_view kBatchExecuterTitle = "QOB V7.5a Batch File Executer";

// "/K", a bright green echo of shown, the colour reset, run, and the red reminder.
std::string CommandProcessorText(std::string_view shown, std::string_view run);

// A name that cannot be put between double quotes safely: it holds a double quote or a control
// byte.
bool NameNeedsRefusal(std::string_view name);
// Shows "The file name %s can't be passed to a command safely. Nothing is started." when the
// name needs refusal; true when it may be used.
bool CheckPassableName(std::string_view name, MessageService& messages);

// Tells that the desktop could not open a file (the opener's exit status comes back after the
// start): "The desktop couldn't open %s. xdg-open ended with code %i.".
void ShowDesktopOpenFailure(MessageService& messages, std::string_view file, int exitStatus);

struct LauncherContext {
    ProgramStarter& starter;
    const Settings& settings; // the editor settings are read from the profile
    EditorSettings& editor;
};

// The command processor running file F (quoted in both places) in a window that stays open.
StartRequest BatchRunRequest(std::string_view file);
// Runs the file; a failed start shows "DosStartSession error. Make sure %s is included in your
// path.". Returns StartProgram's result (1 when the name was refused).
int RunBatchFile(std::string_view file, LauncherContext& context);

// The editor inputs text: the file name, a blank, and the invocation with its first
// "%SEARCHSTRING%" and then its first "%LINE%" replaced.
std::string EditorInputs(std::string_view fileName, const EditorSettings& editor);

// The start request for the editor on a file: mode 4 for a found file (quoted in the inputs,
// title with the file's name part), mode 0 for a command file (title with the full name). The
// arguments are the file and the invocation's words, the tokens put in after splitting. When the
// editor is the default EPM.EXE and it is not on this host, the host's editor stands in
// ($VISUAL, else $EDITOR, with "+LINE" before the file for a found file); nullopt when there is
// none of those either (the desktop opens the file then). changeDirectory tells whether the
// editor's directory is to be made current.
struct EditorStart {
    std::optional<StartRequest> request;
    bool changeDirectory = false;
};
EditorStart EditorRequest(std::string_view file, const EditorSettings& editor, bool foundFile,
                          SessionService& sessions);

// The editor on a found file / on a generated command file. A failed start shows "DosStartSession
// error. Use markexe.exe to add the correct application type to your editor %s.".
int EditFoundFile(std::string_view file, LauncherContext& context);
int EditBatchFile(std::string_view file, LauncherContext& context);

// The command of dialog 110: `command` "selected" `tail` echoed and run by the command
// processor. An empty command shows "Please enter a valid DOS command!" (returns 1).
StartRequest SingleCommandRequest(const CommandExecSettings& exec);
int ExecuteSingleCommand(const CommandExecSettings& exec, ProgramStarter& starter);

} // namespace qob
