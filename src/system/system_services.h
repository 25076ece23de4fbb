// Small services that touch the system: the help file search, the program's own directory,
// the file-handle limit, clearing a file's attributes and the reboot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qob {

class MessageService;

// The full DOS name of a help file: the current directory, then the current directory of each
// drive C: to Z:, then the directories of PATH, then those of HELP. Empty when not found.
std::string LocateHelpFile(std::string_view fileName);

// Drive and directory of the running program, ending with "\" (empty when it lies on no drive).
std::string ProgramDirectory();

// Raises the limit of open file handles to at least count.
void EnsureFileHandles(uint32_t count, MessageService& messages);

// Clears read-only, hidden, system and archive of a file or directory (dates are kept); a
// symbolic link is left as it is, never what it leads to.
bool ClearAttributes(std::string_view fileName);

// Asks the host to restart: the reboot request to "\\DEV\\DOS$" becomes "systemctl reboot".
// Never called by tests.
void Reboot(MessageService& messages);

} // namespace qob
