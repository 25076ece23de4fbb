// REXX scripts for qobcmd, through Regina: the script's commands go to a command environment
// of ours ("CMD", the script's default), which hands them to the command processor.
#pragma once

#include <string>

namespace qob {

class CommandProcessor;

// Runs source (a script read from hostPath) with arguments as its one argument text; returns
// the script's result (its numeric return value, or 1 when it failed).
int RunRexxScript(CommandProcessor& processor, const std::string& hostPath,
                  const std::string& source, const std::string& arguments);

} // namespace qob
