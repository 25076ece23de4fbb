// The batch runner, the editor and the single command.
#include "command/launchers.h"

#include "command/replace_first.h"
#include "platform/dos_path.h"
#include "platform/program_inputs.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {
namespace {

// A bare name, so IsCommandProcessorName recognizes it and HostSessionService runs our own
// processor instead of looking for a file.
constexpr const char* kCommandProcessor = "CMD.EXE";

void ShowCommandProcessorError(MessageService& messages) {
    ShowError(messages, FormatText("DosStartSession error. Make sure %s is included in your path.",
                                   kCommandProcessor));
}

void ShowEditorError(MessageService& messages, const EditorSettings& editor) {
    ShowError(messages, FormatText("DosStartSession error. Use markexe.exe to add the correct "
                                   "application type to your editor %s.",
                                   UpperCasedAscii(editor.editorName).c_str()));
}

std::string Quoted(std::string_view text) {
    std::string quoted(text);
    QuoteWith(quoted, '"');
    return quoted;
}

// Where a token first occurs in the words: word index and offset.
struct TokenAt {
    // The word index means something only when the offset is not npos; a token that was not found
    // also has word 0.
    std::size_t word = 0;
    std::size_t offset = std::string::npos;
};
TokenAt FindToken(const std::vector<std::string>& words, std::string_view token) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (const std::size_t at = words[i].find(token); at != std::string::npos) return {i, at};
    return {};
}

// The invocation's words with its first "%SEARCHSTRING%" and its first "%LINE%" replaced, both
// found in the invocation as typed: a value put in is never searched for the other token.
void PutInTokens(std::vector<std::string>& words, const EditorSettings& editor) {
    struct Replacement {
        TokenAt at;
        std::string_view token;
        std::string value;
    };
    Replacement replacements[] = {
        {FindToken(words, "%SEARCHSTRING%"), "%SEARCHSTRING%", editor.searchString},
        {FindToken(words, "%LINE%"), "%LINE%", std::to_string(editor.lineNumber)},
    };
    // The later position first, so the earlier one's offset stays right.
    if (replacements[0].at.word < replacements[1].at.word ||
        (replacements[0].at.word == replacements[1].at.word &&
         replacements[0].at.offset < replacements[1].at.offset))
        std::swap(replacements[0], replacements[1]);
    for (const Replacement& r : replacements)
        if (r.at.offset != std::string::npos)
            words[r.at.word].replace(r.at.offset, r.token.size(), r.value);
}

// An entry with nothing after the "=" counts as unset, so an empty VISUAL lets EDITOR have its
// turn. The "=" in the prefix keeps VISUAL from matching a longer name such as VISUALS.
std::optional<std::string> EnvironmentValue(const std::vector<std::string>& environment,
                                            std::string_view name) {
    const std::string prefix = std::string(name) + "=";
    for (const std::string& entry : environment)
        if (entry.starts_with(prefix) && entry.size() > prefix.size())
            return entry.substr(prefix.size());
    return std::nullopt;
}

// Both kinds of slash are accepted because the editor's name can come from a host path or a DOS
// path.
std::string HostNamePart(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The host's own editor standing in for EPM.EXE: $VISUAL, else $EDITOR.
std::optional<StartRequest> HostEditorRequest(std::string_view file, const EditorSettings& editor,
                                              bool foundFile, SessionService& sessions) {
    const std::vector<std::string> environment = sessions.ProcessEnvironment();
    std::optional<std::string> command = EnvironmentValue(environment, "VISUAL");
    if (!command) command = EnvironmentValue(environment, "EDITOR");
    if (!command) return std::nullopt;
    std::vector<std::string> words = platform::SplitInputWords(*command);
    if (words.empty()) return std::nullopt;
    StartRequest request;
    request.program = words[0];
    // An absolute host path is turned into its DOS form, or kept when it has none. A bare name
    // such as "vi" is left for the program search.
    if (request.program.starts_with('/'))
        request.program = platform::HostToDosPath(words[0]).value_or(words[0]);
    std::vector<std::string> arguments(words.begin() + 1, words.end());
    if (foundFile && editor.lineNumber > 0)
        arguments.push_back("+" + std::to_string(editor.lineNumber));
    arguments.push_back(platform::DosWordToHost(file));
    request.arguments = std::move(arguments);
    request.inputs = foundFile ? Quoted(file) : std::string(file);
    request.title = UpperCasedAscii(HostNamePart(words[0])) + " / " +
                    (foundFile ? NamePart(file) : std::string(file));
    request.mode = foundFile ? kModeEditor : kModePlain;
    return request;
}

// Shared by EditFoundFile and EditBatchFile. The name is checked before anything else happens, and
// the editor settings are read again from the profile on each call, so the request is built from
// current values. Returns 0 on success and nonzero after a refusal or a failed start.
int EditFile(std::string_view file, bool foundFile, LauncherContext& context) {
    ProgramStarter& starter = context.starter;
    if (!CheckPassableName(file, starter.messages)) return 1;
    ReadEditorSettings(context.settings, context.editor);
    const EditorStart start = EditorRequest(file, context.editor, foundFile, starter.sessions);
    // No request means that EPM.EXE is absent and neither VISUAL nor EDITOR gives a command; the
    // desktop's own choice of program is the last resort before the error.
    if (!start.request) {
        if (starter.sessions.OpenThroughDesktop(file, "")) return 0;
        ShowEditorError(starter.messages, context.editor);
        return 1;
    }
    if (start.changeDirectory) SetDriveAndDirectory(context.editor.editorPath, starter.messages);
    const int rc = StartProgram(*start.request, starter);
    if (rc != 0) ShowEditorError(starter.messages, context.editor);
    return rc;
}

} // namespace

// Builds one "&" chain: switch to green, show the command, reset the colour, run it, then print
// the EXIT hint in red. "/K" keeps the processor reading lines afterwards. The shown text is
// parsed as part of the same line, so an "&" outside quotes splits it there as well.
std::string CommandProcessorText(std::string_view shown, std::string_view run) {
    std::string text = "/K";
    text += "echo \033[1;32m & echo ";
    text += shown;
    text += " \033[1;0m & ";
    text += run;
    text += " & echo \033[1;31mType EXIT to return to QOB V7.4! \033[10;13 \033[1;0m";
    return text;
}

bool NameNeedsRefusal(std::string_view name) {
    // The unsigned type matters: where plain char is signed, bytes from 0x80 up would be negative,
    // compare below 0x20, and get names with accented letters refused.
    for (unsigned char c : name)
        if (c == '"' || c < 0x20 || c == 0x7f) return true;
    return false;
}

// Shows the message itself, so callers only return 1 on false. The request builders do not repeat
// this check; it has to come before them.
bool CheckPassableName(std::string_view name, MessageService& messages) {
    if (!NameNeedsRefusal(name)) return true;
    ShowError(messages, FormatText("The file name %s can't be passed to a command safely. Nothing "
                                   "is started.",
                                   std::string(name).c_str()));
    return false;
}

void ShowDesktopOpenFailure(MessageService& messages, std::string_view file, int exitStatus) {
    ShowError(messages, FormatText("The desktop couldn't open %s. xdg-open ended with code %i.",
                                   std::string(file).c_str(), exitStatus));
}

// The quoted name serves both as the shown text and as the command, so blanks and "&" in a file
// name stay inside quotes in both places.
StartRequest BatchRunRequest(std::string_view file) {
    const std::string quoted = Quoted(file);
    StartRequest request;
    request.program = kCommandProcessor;
    request.title = std::string(kBatchExecuterTitle);
    request.inputs = CommandProcessorText(quoted, quoted);
    request.mode = kModeCommand;
    return request;
}

int RunBatchFile(std::string_view file, LauncherContext& context) {
    ProgramStarter& starter = context.starter;
    if (!CheckPassableName(file, starter.messages)) return 1;
    const int rc = StartProgram(BatchRunRequest(file), starter);
    if (rc != 0) ShowCommandProcessorError(starter.messages);
    return rc;
}

std::string EditorInputs(std::string_view fileName, const EditorSettings& editor) {
    std::string invocation = editor.invocation;
    ReplaceFirst(invocation, "%SEARCHSTRING%", editor.searchString);
    ReplaceFirst(invocation, "%LINE%", std::to_string(editor.lineNumber));
    return std::string(fileName) + " " + invocation;
}

// Chooses the program and builds its input twice, as one text and as separate words. The second
// member of the result asks EditFile to change to the editor's directory before the start, which
// happens only when an editor path is set.
EditorStart EditorRequest(std::string_view file, const EditorSettings& editor, bool foundFile,
                          SessionService& sessions) {
    const std::string program = editor.editorPath.empty()
                                    ? editor.editorName
                                    : editor.editorPath + "\\" + editor.editorName;
    // The host's editor steps in only for EPM.EXE, and only when its type is unknown; an installed
    // EPM.EXE is used as configured.
    if (UpperCasedAscii(editor.editorName) == "EPM.EXE" && sessions.QueryAppType(program) == 0)
        return {HostEditorRequest(file, editor, foundFile, sessions), false};

    StartRequest request;
    request.program = program;
    request.inputs = EditorInputs(foundFile ? Quoted(file) : std::string(file), editor);
    request.title = UpperCasedAscii(editor.editorName) + " / " +
                    (foundFile ? NamePart(file) : std::string(file));
    request.mode = foundFile ? kModeEditor : kModePlain;
    // The words are cut before the search string and the line go in: a found text never adds
    // arguments of its own.
    std::vector<std::string> words = platform::SplitProgramInputs(editor.invocation);
    PutInTokens(words, editor);
    // The file goes in after the tokens are replaced, so a name that itself contains "%LINE%"
    // stays untouched. It stands first, matching the order in EditorInputs.
    words.insert(words.begin(), platform::DosWordToHost(file));
    request.arguments = std::move(words);
    return {std::move(request), !editor.editorPath.empty()};
}

// A found file is quoted in the input text, opened in kModeEditor and titled by its name part; the
// host's editor also gets the line number. EditBatchFile passes false and gets none of these.
int EditFoundFile(std::string_view file, LauncherContext& context) {
    return EditFile(file, true, context);
}

int EditBatchFile(std::string_view file, LauncherContext& context) {
    return EditFile(file, false, context);
}

StartRequest SingleCommandRequest(const CommandExecSettings& exec) {
    // Command "DIR", selection "C:\A B" and tail "/W" give DIR "C:\A B" /W. Only the selection is
    // quoted; the command and the tail go in as typed, so switches and "&" in them keep their
    // meaning.
    const std::string command = exec.command + " \"" + exec.selected + "\" " + exec.tail;
    StartRequest request;
    request.program = kCommandProcessor;
    request.inputs = CommandProcessorText(command, command);
    request.mode = kModeCommand;
    return request;
}

int ExecuteSingleCommand(const CommandExecSettings& exec, ProgramStarter& starter) {
    if (exec.command.empty()) {
        ShowError(starter.messages, "Please enter a valid DOS command!");
        return 1;
    }
    // Only the selection is checked, because it alone is placed between quotes that a stray quote
    // could close.
    if (!CheckPassableName(exec.selected, starter.messages)) return 1;
    const int rc = StartProgram(SingleCommandRequest(exec), starter);
    if (rc != 0) ShowCommandProcessorError(starter.messages);
    return rc;
}

} // namespace qob
