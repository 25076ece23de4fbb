// The container view in the main window: the modeless window 122 made on first use by the
// container button (1056, Alt+f), fed by every search of the window while it is open, and kept
// in step with the result list.
//
// The result list's side goes through the line actions' container link: the view follows the
// selection and Enter the user makes in the list (the line actions tell them only while the
// window's listActionsEnabled is 1, so the list's own selections are never echoed), and a found
// file the line actions delete loses its record.
#pragma once

#include "command/ui/line_action_commands.h"
#include "tools/container_records.h"
#include "tools/ui/container_view.h"

#include <QPointer>

#include <string_view>

class QWidget;

namespace qob {

class ClientWindow;
class CommandTable;

class ContainerViewHost {
public:
    ContainerViewHost() = default;
    ContainerViewHost(const ContainerViewHost&) = delete;
    ContainerViewHost& operator=(const ContainerViewHost&) = delete;

    // The feed goes into every run's sinks (where the window composes them).
    void AttachTo(SearchSinks& sinks) { feed_.AttachTo(sinks); }
    ContainerFeed& Feed() { return feed_; }

    // The open window, nullptr while it is closed.
    ContainerView* View() const { return view_; }
    // Makes the window (for the command table).
    QWidget* Create(ClientWindow& client);

    // Selects the record of a file line of the result list (nothing for other lines, or while
    // the window is closed).
    void SelectPath(std::string_view line, bool select = true);
    // Removes the record of a deleted file, matched by its whole path.
    void RemovePath(std::string_view path);
    // What the line actions tell the view.
    ContainerLink Link();

private:
    ContainerFeed feed_;
    QPointer<ContainerView> view_;
};

// Registers window 122; with the window's line actions, the view follows the result list's
// selection and Enter and loses the records of deleted files.
void RegisterContainerCommands(CommandTable& table, ClientWindow& window, ContainerViewHost& host,
                               LineActionCommands* lineActions = nullptr);

} // namespace qob
