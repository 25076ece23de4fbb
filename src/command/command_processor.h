// Our CMD.EXE and COMMAND.COM. A command line holds commands separated by "&" (outside double
// quotes). Built in: ECHO (its text shown as it stands, escape bytes and all, never through a
// shell), ECHO ON and OFF, REM (the rest of the line, "&" too, is a comment), "@" before a
// command, CD (CHDIR), a drive change "X:", and EXIT. A command file (.CMD, .BAT) runs line by
// line with %0-%9, %% and %NAME% expanded (there only), each line shown while ECHO is on; one
// whose first line starts with "/*" is a REXX script. Every other command goes to /bin/sh -c
// (see command_line.h for what it gets).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

class CommandProcessor {
public:
    // Runs a REXX script (its source given) with the arguments as one text; returns its result.
    using RexxRunner = std::function<int(CommandProcessor& processor, const std::string& hostPath,
                                         const std::string& source, const std::string& arguments)>;

    explicit CommandProcessor(std::ostream& out, RexxRunner rexx = {});

    // The command processor's argument: "/C" and a command line (run, then end), "/K" and a
    // command line (run, then read further lines from in until EXIT), with or without a blank
    // after the switch. Text without a switch runs as with "/C". Returns the error level.
    int RunArgument(std::string_view argument, std::istream& in);

    // One command line.
    int RunLine(std::string_view line);

    // A command file named by a DOS or host path, with its arguments (%1 ...).
    int RunBatch(std::string_view name, const std::vector<std::string>& arguments);

    // One command handed over by a REXX script: the built-in commands as above; anything else is
    // run directly, without a shell and without "&" separating commands, each word one argument
    // (the script has already dropped its quotes, so a found name with a blank is two words and
    // must not turn into shell syntax).
    int RunRexxCommand(std::string_view command);

    // Prompts and runs lines from in until EXIT or the end of input.
    void PromptLoop(std::istream& in);

    // The expansion of one command file line.
    static std::string ExpandBatchLine(std::string_view line, std::string_view batchName,
                                       const std::vector<std::string>& arguments);

    bool ExitRequested() const { return exitRequested_; }
    int ErrorLevel() const { return errorLevel_; }
    bool EchoOn() const { return echo_; }
    // "[X:\DIR]", the prompt and the sign before a shown command file line.
    std::string Prompt() const;

private:
    int RunCommand(std::string_view command, bool fromRexx);
    // A built-in command; false when the command is none.
    bool RunBuiltIn(std::string_view command, int& result);
    int RunBatchHost(const std::string& hostPath, std::string_view batchName,
                     const std::vector<std::string>& arguments);
    int RunShell(const std::string& text);
    int RunDirect(const std::string& program, const std::vector<std::string>& arguments);
    void Echo(std::string_view rest);
    int ChangeDirectory(std::string_view arguments);
    int ChangeDrive(char letter);

    std::ostream& out_;
    RexxRunner rexx_;
    bool echo_ = true;
    bool exitRequested_ = false;
    int errorLevel_ = 0;
    int depth_ = 0;
};

} // namespace qob
