// The program's command line: --help and --version answer and end the program before any window
// is made, Qt's own window options go on to Qt, and anything else is refused.
#pragma once

#include <optional>
#include <ostream>

namespace qob {

// Exit code of a refused command line.
inline constexpr int kUsageError = 2;

// Looks at the arguments. Returns the exit code when the program ends here (usage or version
// written to out, a refusal to err), nothing when the program goes on to open its window.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

} // namespace qob
