// Splitting commands and turning them into host shell text.
#include "command/command_line.h"

#include "platform/app_type.h"
#include "platform/dos_path.h"
#include "platform/program_inputs.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace qob {
namespace {

// Space and tab only: a CR or LF would stay part of its word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Looks at the last four characters only, so "A.CMD.TXT" does not count and a bare ".cmd" does.
bool HasBatchExtension(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view ext = name.substr(name.size() - 4);
    return platform::EqualsIgnoreCase(ext, ".CMD") || platform::EqualsIgnoreCase(ext, ".BAT");
}

// stat follows symbolic links, so a link to a regular file counts. A directory or a missing path
// gives false.
bool IsRegular(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A command file in the current directory or in PATH, found without regard to letter case.
std::optional<std::string> FindBatchFile(std::string_view name) {
    const platform::ResolvedPath here = platform::ResolveDosPath(name);
    if (here.rc == platform::NO_ERROR && here.exists && IsRegular(here.hostPath))
        return here.hostPath;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    // Each round cuts off one entry: "/bin::/opt" gives "/bin", "" and "/opt". Empty and relative
    // entries are skipped by the test for a leading slash.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!directory.starts_with('/')) continue;
        DIR* dir = opendir(directory.c_str());
        if (!dir) continue;
        std::optional<std::string> found;
        while (dirent* entry = readdir(dir)) {
            if (!platform::EqualsIgnoreCase(entry->d_name, name)) continue;
            // A directory of the same name does not end the search; reading goes on to the next
            // entry.
            if (IsRegular(directory + "/" + entry->d_name)) {
                found = directory + "/" + entry->d_name;
                break;
            }
        }
        // Closed before the result is looked at, so that neither way out leaves the directory
        // open.
        closedir(dir);
        if (found) return found;
    }
    return std::nullopt;
}

// A redirection at the start of a word: its length, 0 when there is none.
std::size_t RedirectionLength(std::string_view raw) {
    // Longer operators stand before their own beginnings: if "2>" were tried before "2>>",
    // "2>>log" would leave ">log" as the file name.
    for (std::string_view op : {"2>>", "2>", ">>", ">", "<"})
        if (raw.starts_with(op)) return op.size();
    return 0;
}

} // namespace

// Quoted and unquoted parts that touch form one word: "a b"c has the text a bc, and its raw form
// keeps the quotes. A pair of quotes with nothing between still gives a word, with empty text and
// quoted set.
std::vector<CommandWord> SplitCommandWords(std::string_view command) {
    std::vector<CommandWord> words;
    std::size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && IsBlank(command[i]))
            ++i;
        // Trailing blanks end here, so they add no empty word.
        if (i >= command.size()) break;
        CommandWord word;
        const std::size_t start = i;
        while (i < command.size() && !IsBlank(command[i])) {
            if (command[i] == '"') {
                word.quoted = true;
                const std::size_t close = command.find('"', i + 1);
                // A quote that is never closed takes the rest of the command, blanks included.
                const std::size_t end = close == std::string_view::npos ? command.size() : close;
                word.text.append(command.substr(i + 1, end - i - 1));
                i = close == std::string_view::npos ? command.size() : close + 1;
            } else {
                word.text += command[i++];
            }
        }
        word.raw = std::string(command.substr(start, i - start));
        words.push_back(std::move(word));
    }
    return words;
}

// Counting of quotes starts at from, which must therefore lie outside quotes. In "a & b" the
// result from 0 is 2, and RunLine goes on one position behind it.
std::size_t CommandEnd(std::string_view line, std::size_t from) {
    bool inQuotes = false;
    for (std::size_t i = from; i < line.size(); ++i) {
        if (line[i] == '"') inQuotes = !inQuotes;
        // "2>&1" and the like duplicate a descriptor: that "&" ends nothing.
        const bool duplication = i > from && (line[i - 1] == '>' || line[i - 1] == '<');
        if (line[i] == '&' && !inQuotes && !duplication) return i;
    }
    return line.size();
}

// Between single quotes the shell gives no character a special meaning, and there is no escape
// either. A single quote therefore closes the string, adds an escaped quote and opens it again:
// it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string OperandHostPath(std::string_view dosPath) {
    std::string host = platform::DosWordToHost(dosPath);
    // Without the prefix a program would take such a name for an option.
    if (host.starts_with('-')) host = "./" + host;
    return host;
}

// For 2>"a b" the operator 2> is kept, and the rest is split and converted by a second call,
// giving 2>'a b'. An operator standing alone has no rest and passes as written; the file name
// after it is then a word of its own.
std::string ShellOperand(const CommandWord& word) {
    const std::size_t redirection = RedirectionLength(word.raw);
    if (redirection > 0 && redirection < word.raw.size()) {
        const std::vector<CommandWord> rest =
            SplitCommandWords(std::string_view(word.raw).substr(redirection));
        if (rest.size() == 1) return word.raw.substr(0, redirection) + ShellOperand(rest.front());
    }
    if (word.quoted || platform::LooksLikeDosPath(word.text))
        return ShellQuote(OperandHostPath(word.text));
    // Left unquoted, so that the shell still expands wildcards such as *.txt.
    return word.raw;
}

CommandTarget ResolveCommandWord(const CommandWord& word) {
    CommandTarget target;
    target.shellWord = word.raw;
    if (platform::LooksLikeDosPath(word.text)) {
        const platform::ResolvedPath resolved = platform::ResolveDosPath(word.text);
        // The kind stays Unknown, but the shell word is already in host form, so a command passed
        // on to the shell names a host path.
        if (resolved.rc != platform::NO_ERROR) {
            target.shellWord = ShellQuote(OperandHostPath(word.text));
            return target;
        }
        // Set even if nothing exists there, so callers must go by kind and not by whether hostPath
        // is filled.
        target.hostPath = resolved.hostPath;
        target.shellWord = ShellQuote(resolved.hostPath);
        target.kind = resolved.exists
                          ? (HasBatchExtension(word.text) ? CommandTarget::Kind::Batch
                                                          : CommandTarget::Kind::Program)
                          : CommandTarget::Kind::Unknown;
        return target;
    }
    if (HasBatchExtension(word.text)) {
        // A batch name that is not found falls through to the program searches below.
        if (std::optional<std::string> found = FindBatchFile(word.text)) {
            target.kind = CommandTarget::Kind::Batch;
            target.hostPath = *found;
            return target;
        }
    }
    if (std::optional<std::string> exact = platform::FindOnPath(word.text)) {
        target.kind = CommandTarget::Kind::Program;
        target.hostPath = *exact;
        return target;
    }
    if (std::optional<std::string> match = platform::FindOnPath(word.text, true)) {
        target.kind = CommandTarget::Kind::Program;
        target.hostPath = *match;
        // The shell compares names exactly, so the name as typed would not be found; the path
        // replaces it. After an exact match the typed word can stay.
        target.shellWord = ShellQuote(*match);
    }
    return target;
}

// The first word is taken from target, so the loop starts at 1; words[0] is not used.
std::string ShellCommandText(const CommandTarget& target, const std::vector<CommandWord>& words) {
    std::string text = target.shellWord;
    for (std::size_t i = 1; i < words.size(); ++i) {
        text += ' ';
        text += ShellOperand(words[i]);
    }
    return text;
}

// No shell reads these, so nothing is quoted and a redirection such as ">" is an ordinary
// argument.
std::vector<std::string> DirectArguments(const std::vector<CommandWord>& words) {
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments.push_back(words[i].quoted || platform::LooksLikeDosPath(words[i].text)
                                ? OperandHostPath(words[i].text)
                                : words[i].text);
    return arguments;
}

} // namespace qob
