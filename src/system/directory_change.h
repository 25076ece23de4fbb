// Changing into a directory with the texts the user sees when it fails: used by the search for
// every directory it starts in and by dialogs to check a directory typed by the user.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qob {

class MessageService;

// The reason text of a failed change for a return code.
std::string ChangeFailureReason(unsigned returnCode, std::string_view text);

// Checks, normalises ("X:" -> "X:\", "X:name" -> "X:\name", one trailing "\" removed) and
// makes the directory current on its drive. In environment mode a directory starting with "."
// is refused with its own message and addResultLine receives the "not searched" line.
bool ChangeToDirectory(std::string_view directory, bool envMode, MessageService& messages,
                       const std::function<void(std::string_view)>& addResultLine = {});

// Makes the path's drive the current drive and the path its current directory.
bool SetDriveAndDirectory(std::string_view path, MessageService& messages);

} // namespace qob
