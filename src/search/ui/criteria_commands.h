// The criteria dialogs registered with the main window's command table: size and date (101),
// file patterns 2-5 (105), attributes (109), text strings 2-5 (115), meta characters (116),
// working options (120) and extremes (128). The window's menu items and ">" buttons open them
// and refresh the criteria marks after an accepted one.
#pragma once

#include "shell/settings.h"

#include <cstdint>
#include <functional>

namespace qob {

class ClientWindow;
class CommandTable;

struct CriteriaCommandServices {
    explicit CriteriaCommandServices(Settings profileSettings) : settings(profileSettings) {}
    // The profile the meta characters and the working options are kept in.
    Settings settings;
    // Raises the process's open file limit to a new threads limit; without it the platform's
    // limit call, reporting to the window's boxes.
    std::function<void(std::int32_t threads)> ensureFileHandles;
    // Switches bubble help on or off for the main window and the command file maker; without it
    // for the main window alone.
    std::function<void(bool on)> switchBubbleHelp;
};

void RegisterCriteriaCommands(CommandTable& table, ClientWindow& window,
                              CriteriaCommandServices services);

} // namespace qob
