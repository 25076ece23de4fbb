// The command processor's reading of a command: "&" separates commands outside double quotes,
// words are separated by blanks with double-quoted parts grouping, and for the host's shell
// every double-quoted operand and every word holding a backslash or a drive becomes its host
// path, shell-quoted. A leading "<", ">", ">>" (or "2>", "2>>") stays a redirection, a relative
// path starting with "-" gets "./" in front, and other words pass as written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

struct CommandWord {
    std::string raw;     // as written, quotes included
    std::string text;    // with the double quotes left out
    bool quoted = false; // a part of it was between double quotes
};

std::vector<CommandWord> SplitCommandWords(std::string_view command);

// The position of the "&" that ends the command starting at from (outside double quotes), or
// the line's length.
std::size_t CommandEnd(std::string_view line, std::size_t from);

// text between single quotes, any single quote in it written as '\''.
std::string ShellQuote(std::string_view text);

// The host form of an operand naming a path: with a drive or a leading backslash the host path,
// relative ones with slashes (and "./" before a leading "-").
std::string OperandHostPath(std::string_view dosPath);

// The shell text of one operand word.
std::string ShellOperand(const CommandWord& word);

// What the first word of a command names.
struct CommandTarget {
    enum class Kind { Batch, Program, Unknown };
    Kind kind = Kind::Unknown;
    std::string hostPath;  // the command file or program, when found
    std::string shellWord; // the word for the shell: as written, or the found path quoted
};

// A word with a backslash or a drive is a path (relative to the current directory); a bare
// name ending in .CMD or .BAT is looked for in the current directory and then in PATH, any other
// bare name in PATH as written, else the first case-insensitive match there.
CommandTarget ResolveCommandWord(const CommandWord& word);

// The whole shell text of a command whose first word resolved to target.
std::string ShellCommandText(const CommandTarget& target, const std::vector<CommandWord>& words);

// The arguments of a command run without a shell (REXX's commands): path words in host form,
// every other word as it stands, each one argument.
std::vector<std::string> DirectArguments(const std::vector<CommandWord>& words);

} // namespace qob
