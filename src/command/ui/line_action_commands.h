// The main window's actions on result lines: the line buttons follow the selected line,
// Enter and double-click act on it by its file type, the editor and start buttons act on it
// with their request, the delete button deletes its file; dialogs 108 and 112 ask along the way.
#pragma once

#include "command/result_line_actions.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

namespace qob {

class ClientWindow;
class CommandTable;
class WindowLaunchers;

// Switches the editor, start, delete, print and shell buttons for the line (by default the
// selected one of the window's result list); called as the selection changes and before each
// of these commands, so that a button acts only when it fits the line selected now.
void UpdateLineButtons(ClientWindow& window);
void UpdateLineButtons(ClientWindow& window, std::string_view line);

// What the container view takes part in; nothing is told while a function is not set.
struct ContainerLink {
    // A found file was deleted: its record goes.
    std::function<void(const std::string& path)> removePath;
    // The user selected a line / pressed Enter on it (not told while the list selects lines
    // by itself).
    std::function<void(const std::string& line, int index)> lineSelected;
    std::function<void(const std::string& line)> lineEntered;
};

// The window's side of the actions: their two dialogs over the window, the notifications of the
// result list and the line commands. Owned by the window.
class LineActionCommands : public QObject, private LineActionDialogs {
    Q_OBJECT
public:
    LineActionCommands(ClientWindow& window, ResultList& results, WindowLaunchers& launchers);

    ResultLineActions& Actions() { return actions_; }
    void SetContainerLink(ContainerLink link);

    // The result list's notifications: a selection (kNotifyClicked) and Enter.
    void ResultListNotified(int notification);
    // The line commands: the editor, start and delete buttons.
    void LineCommand(int command);

private:
    CommandFileChoice AskCommandFileAction(const SelectedCommandFile& file) override;
    bool AskBatchArguments(std::string_view file, BatchArguments& arguments) override;
    LineActionFlags Flags() const;

    ClientWindow& window_;
    ResultList& results_;
    ResultLineActions actions_;
    ContainerLink container_;
};

// Registers the result list's notifications, the commands 1000, 1011 and 1017, and the
// fallback to the editor when the desktop cannot open a file. launchers must outlive the
// window's commands (the program makes it once, beside the frame). Returns the window's
// actions (owned by the window), nullptr when the window has no result list.
LineActionCommands* RegisterLineActionCommands(CommandTable& table, ClientWindow& window,
                                               WindowLaunchers& launchers);

} // namespace qob
