// The command processor's built-in commands, command files and external commands.
#include "command/command_processor.h"

#include "command/command_line.h"
#include "platform/current_directory.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/process_start.h"
#include "system/text_utils.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace qob {
namespace {

// Bounds the recursion of command files that call each other or themselves. RunBatchHost refuses a
// new one when this many are already running.
constexpr int kNestingLimit = 16;
// 16 MiB. RunBatchHost reports a larger file with the same message as a missing one.
constexpr std::size_t kBatchSizeLimit = 16u << 20;
// The status a POSIX shell gives for an unknown command, so both ways of running a command report
// it alike.
constexpr int kNotFound = 127;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only the front is cut, so the result is always a tail of text. StripAt keeps this too, and
// RunLine needs it to compute positions.
std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Leading blanks and "@" signs.
std::string_view StripAt(std::string_view text) {
    text = TrimLeft(text);
    while (!text.empty() && text.front() == '@')
        text = TrimLeft(text.substr(1));
    return text;
}

// An "&" ends the word as a blank does, so "cd&dir" gives "CD". Quotes have no meaning here.
std::string FirstWordUpper(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '&')
        ++end;
    return UpperCasedAscii(text.substr(0, end));
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// While a child runs in the foreground, Ctrl+C is for it, not for us.
class IgnoreInterrupts {
public:
    // The former handlers are kept and put back by the destructor, so the object has to live until
    // the child has ended.
    IgnoreInterrupts() {
        oldInt_ = std::signal(SIGINT, SIG_IGN);
        oldQuit_ = std::signal(SIGQUIT, SIG_IGN);
    }
    ~IgnoreInterrupts() {
        std::signal(SIGINT, oldInt_);
        std::signal(SIGQUIT, oldQuit_);
    }
    IgnoreInterrupts(const IgnoreInterrupts&) = delete;
    IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

private:
    void (*oldInt_)(int);
    void (*oldQuit_)(int);
};

} // namespace

CommandProcessor::CommandProcessor(std::ostream& out, RexxRunner rexx)
    : out_(out), rexx_(std::move(rexx)) {}

// Drive 0 stands for the current drive, as it does in ChangeDirectory.
std::string CommandProcessor::Prompt() const {
    std::string current;
    platform::QueryCurrentDirPath(0, current);
    return "[" + current + "]";
}

// "dir" and "/C dir" run the line and return; "/K dir" runs it and then reads further commands
// from in.
int CommandProcessor::RunArgument(std::string_view argument, std::istream& in) {
    const std::string_view text = TrimLeft(argument);
    const bool hasSwitch = text.size() >= 2 && text[0] == '/';
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital: 'k' (0x6B) becomes 'K'
    // (0x4B).
    const char which = hasSwitch ? static_cast<char>(text[1] & ~0x20) : 'C';
    if (hasSwitch && which != 'C' && which != 'K') {
        out_ << "Invalid switch - " << text.substr(0, 2) << "\n";
        return errorLevel_ = 1;
    }
    // The switch is exactly two characters and needs no blank behind it, so "/Cdir" runs "dir".
    RunLine(hasSwitch ? text.substr(2) : text);
    // An EXIT in the line itself keeps the prompt from appearing at all.
    if (which == 'K' && !exitRequested_) PromptLoop(in);
    return errorLevel_;
}

// Commands run one after another whatever their result, and the last one's error level is
// returned. An EXIT drops the rest of the line.
int CommandProcessor::RunLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && !exitRequested_) {
        const std::string_view rest = StripAt(line.substr(i));
        if (rest.empty()) break;
        if (FirstWordUpper(rest) == "REM") break; // the rest of the line, "&" and all
        // rest is a tail of line, so the difference in length is its position. In "  @dir & x"
        // rest has 7 of the 10 characters, start is 3, the "&" is found at 7 and the next round
        // begins at 8.
        const std::size_t start = line.size() - rest.size();
        const std::size_t end = CommandEnd(line, start);
        RunCommand(line.substr(start, end - start), false);
        // For the last command this lies past the end of the line, and the loop condition stops
        // before substr could be called with it.
        i = end + 1;
    }
    return errorLevel_;
}

// Returns whether the command was handled here. Otherwise result is left alone and RunCommand
// looks for a command file or program.
bool CommandProcessor::RunBuiltIn(std::string_view command, int& result) {
    const std::string word = FirstWordUpper(command);
    const std::string_view afterWord = command.substr(std::min(command.size(), word.size()));
    if (word == "REM") {
        result = 0;
        return true;
    }
    // Cutting four characters leaves the dot of "ECHO.text" in place, because Echo uses it to
    // choose its case. A word like "ECHOES" is not a built-in command.
    if (word == "ECHO" || word.starts_with("ECHO.")) {
        Echo(command.substr(4));
        result = 0;
        return true;
    }
    // "CD\DIR" and "CD.." have no blank after the command, so the first word holds part of the
    // path; skip cuts off only the command's own letters.
    if (word == "CD" || word == "CHDIR" || word.starts_with("CD\\") || word.starts_with("CD..")) {
        const std::size_t skip = word.starts_with("CHDIR") ? 5 : 2;
        result = ChangeDirectory(command.substr(skip));
        return true;
    }
    // Exactly two characters: "D:" changes the drive, while "D:\RUN.CMD" goes on to the search for
    // a command file.
    if (word.size() == 2 && IsLetter(word[0]) && word[1] == ':') {
        result = ChangeDrive(word[0]);
        return true;
    }
    if (word == "EXIT") {
        exitRequested_ = true;
        const std::string code(Trim(afterWord));
        // "EXIT 3" sets 3, a plain "EXIT" keeps the level of the last command, and text that is no
        // number gives 0.
        if (!code.empty()) errorLevel_ = std::atoi(code.c_str());
        result = errorLevel_;
        return true;
    }
    return false;
}

// Tries built-in commands first, then command files, then programs. fromRexx changes only the last
// step: the program is started directly instead of through the shell.
int CommandProcessor::RunCommand(std::string_view command, bool fromRexx) {
    command = StripAt(command);
    // Also makes sure that the split below finds at least one word, which words.front() needs.
    if (Trim(command).empty()) return errorLevel_;
    int result = 0;
    if (RunBuiltIn(command, result)) {
        if (!exitRequested_) errorLevel_ = result;
        return errorLevel_;
    }
    const std::vector<CommandWord> words = SplitCommandWords(command);
    const CommandTarget target = ResolveCommandWord(words.front());
    if (target.kind == CommandTarget::Kind::Batch) {
        std::vector<std::string> arguments;
        // The raw form keeps the quotes: when "a b" is inserted for %1, the expanded line still
        // splits it as one word.
        for (std::size_t i = 1; i < words.size(); ++i)
            arguments.push_back(words[i].raw);
        return errorLevel_ = RunBatchHost(target.hostPath, words.front().text, arguments);
    }
    if (fromRexx) {
        // No shell takes part here that could report an unknown command, so the message and the
        // status are made at this point.
        if (target.kind == CommandTarget::Kind::Unknown) {
            out_ << words.front().text << ": command not found\n";
            return errorLevel_ = kNotFound;
        }
        return errorLevel_ = RunDirect(target.hostPath, DirectArguments(words));
    }
    // Unknown commands go to the shell as well, which may know them itself and otherwise gives its
    // own message.
    return errorLevel_ = RunShell(ShellCommandText(target, words));
}

int CommandProcessor::RunRexxCommand(std::string_view command) {
    const std::string_view text = StripAt(command);
    // EXIT belongs to the script's own language; as a command it ends nothing here.
    if (FirstWordUpper(text) == "EXIT") return 0;
    // The text runs as a single command: it does not pass through RunLine, so an "&" in it
    // separates nothing.
    return RunCommand(text, true);
}

// rest starts directly behind the four letters. With a leading dot everything after it is printed,
// so "ECHO.ON" prints ON and does not switch echo on.
void CommandProcessor::Echo(std::string_view rest) {
    if (!rest.empty() && rest.front() == '.') {
        out_ << rest.substr(1) << "\n";
    } else {
        // The trimmed copy only decides the case; what is printed comes from rest, so further
        // leading and trailing blanks are kept.
        const std::string_view word = Trim(rest);
        const std::string upper = UpperCasedAscii(word);
        if (word.empty()) {
            out_ << (echo_ ? "ECHO is on." : "ECHO is off.") << "\n";
        } else if (upper == "ON" || upper == "OFF") {
            echo_ = upper == "ON";
        } else {
            // One separator after the word; the rest exactly as written.
            out_ << rest.substr(1) << "\n";
        }
    }
    out_.flush();
}

int CommandProcessor::ChangeDirectory(std::string_view arguments) {
    std::string_view text = Trim(arguments);
    bool changeDrive = false;
    if (text.size() >= 2 && text[0] == '/' && (text[1] == 'D' || text[1] == 'd')) {
        changeDrive = true;
        text = Trim(text.substr(2));
    }
    std::string path(text);
    // Double quotes are dropped wherever they stand, so that a directory name with blanks can be
    // given in them.
    std::erase(path, '"');
    // Without a path the current directory is shown: for "d:" the drive number is 'D' - 'A' + 1 =
    // 4, for an empty argument it is 0.
    if (path.empty() || (path.size() == 2 && path[1] == ':')) {
        std::string current;
        const std::uint32_t drive =
            path.empty() ? 0 : static_cast<std::uint32_t>((path[0] & ~0x20) - 'A' + 1);
        if (platform::QueryCurrentDirPath(drive, current) != platform::NO_ERROR) {
            out_ << "The system cannot find the drive specified.\n";
            return 1;
        }
        out_ << current << "\n";
        return 0;
    }
    if (platform::SetCurrentDir(path) != platform::NO_ERROR) {
        out_ << "The system cannot find the path specified.\n";
        return 1;
    }
    // Reached only after the directory was accepted, so a wrong path with /D leaves the default
    // drive unchanged.
    if (changeDrive && path.size() >= 2 && path[1] == ':')
        platform::SetDefaultDisk(static_cast<std::uint32_t>((path[0] & ~0x20) - 'A' + 1));
    return 0;
}

// Drives count from 1 for A, so C is 3. The caller has already checked that letter is an ASCII
// letter.
int CommandProcessor::ChangeDrive(char letter) {
    const auto number = static_cast<std::uint32_t>((letter & ~0x20) - 'A' + 1);
    if (platform::SetDefaultDisk(number) != platform::NO_ERROR) {
        out_ << "The system cannot find the drive specified.\n";
        return 1;
    }
    return 0;
}

int CommandProcessor::RunBatch(std::string_view name, const std::vector<std::string>& arguments) {
    std::string host(name);
    // A name starting with "/" is taken as a host path already. A DOS name that cannot be resolved
    // becomes an empty path, which RunBatchHost reports under the name as given.
    if (!name.starts_with('/')) {
        const platform::ResolvedPath resolved = platform::ResolveDosPath(name);
        host = resolved.rc == platform::NO_ERROR ? resolved.hostPath : std::string();
    }
    return errorLevel_ = RunBatchHost(host, name, arguments);
}

// One pass from left to right: inserted text is not searched for percent signs again. With the
// argument a, "copy %1 %%x" becomes "copy a %x".
std::string CommandProcessor::ExpandBatchLine(std::string_view line, std::string_view batchName,
                                              const std::vector<std::string>& arguments) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const char next = line[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '0' && next <= '9') {
            const std::size_t n = static_cast<std::size_t>(next - '0');
            // A single digit is read, so "%12" is the first argument followed by "2". A number
            // beyond the arguments given inserts nothing.
            if (n == 0)
                out.append(batchName);
            else if (n <= arguments.size())
                out += arguments[n - 1];
            ++i;
        } else {
            const std::size_t close = line.find('%', i + 1);
            // A percent sign without a partner stays in the line, and the text after it is read
            // normally.
            if (close == std::string_view::npos) {
                out += line[i];
                continue;
            }
            std::string value;
            if (platform::ScanEnv(line.substr(i + 1, close - i - 1), value) == platform::NO_ERROR)
                out += value;
            // Stops on the closing percent sign, which the loop's own step then passes. A variable
            // that cannot be read leaves nothing in its place.
            i = close;
        }
    }
    return out;
}

// The whole file is read before its first command runs, so a script that changes its own file goes
// on with the old text.
int CommandProcessor::RunBatchHost(const std::string& hostPath, std::string_view batchName,
                                   const std::vector<std::string>& arguments) {
    std::ifstream file(hostPath, std::ios::binary);
    std::string content;
    if (file) {
        std::ostringstream buffer;
        buffer << file.rdbuf();
        content = buffer.str();
    }
    // This check and the next return before depth_ is raised, so they have nothing to undo.
    if (hostPath.empty() || !file || content.size() > kBatchSizeLimit) {
        out_ << "The system cannot find the batch file specified: " << batchName << "\n";
        return 1;
    }
    if (depth_ >= kNestingLimit) {
        out_ << "Command files are nested too deeply: " << batchName << "\n";
        return 1;
    }
    ++depth_;
    int result = 0;
    // The first two bytes alone decide, not the extension: a REXX script has to open with a
    // comment, and even a blank before it makes the file an ordinary command file.
    if (content.starts_with("/*")) {
        std::string joined;
        // REXX receives one argument string, so the words are joined with single blanks.
        for (const std::string& argument : arguments)
            joined += (joined.empty() ? "" : " ") + argument;
        if (rexx_) {
            result = rexx_(*this, hostPath, content, joined);
        } else {
            out_ << "REXX scripts cannot run here: " << batchName << "\n";
            result = 1;
        }
    } else {
        std::size_t start = 0;
        // EXIT ends not only this file: the flag stays set, so the loops of the calling command
        // files and of RunLine stop too.
        while (start < content.size() && !exitRequested_) {
            std::size_t end = content.find('\n', start);
            if (end == std::string::npos) end = content.size();
            std::string_view line(content.data() + start, end - start);
            start = end + 1;
            // Lines may end with CR LF or LF. A CR left in place would become part of the last
            // word.
            if (line.ends_with('\r')) line.remove_suffix(1);
            // Expansion comes before RunLine splits the line, so inserted values are read as if
            // they had been written there.
            const std::string expanded = ExpandBatchLine(line, batchName, arguments);
            const std::string_view shown = TrimLeft(expanded);
            if (shown.empty() || shown.front() == ':') continue; // empty lines and labels
            if (echo_ && shown.front() != '@') out_ << Prompt() << shown << "\n";
            // The level of the last line that ran is the file's result; labels and empty lines
            // skip this and do not reset it.
            result = RunLine(expanded);
        }
    }
    --depth_;
    return result;
}

// Both output buffers are emptied first, since the child writes to the same output and earlier
// text would otherwise appear after its own. Interrupts stay ignored until RunAndWait returns.
int CommandProcessor::RunShell(const std::string& text) {
    out_.flush();
    std::fflush(stdout);
    const IgnoreInterrupts quiet;
    return platform::RunAndWait({"/bin/sh", {"-c", text}, {}, std::nullopt, std::nullopt});
}

// Each argument reaches the program as it stands, with no shell to expand or split it. The buffers
// are emptied for the same reason as in RunShell.
int CommandProcessor::RunDirect(const std::string& program,
                                const std::vector<std::string>& arguments) {
    out_.flush();
    std::fflush(stdout);
    const IgnoreInterrupts quiet;
    return platform::RunAndWait({program, arguments, {}, std::nullopt, std::nullopt});
}

// Ends on EXIT or at the end of the input, and the error level stays that of the last command.
void CommandProcessor::PromptLoop(std::istream& in) {
    std::string line;
    while (!exitRequested_) {
        out_ << Prompt() << std::flush;
        if (!std::getline(in, line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        RunLine(line);
    }
}

} // namespace qob
