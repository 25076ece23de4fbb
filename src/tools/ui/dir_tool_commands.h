// The directory tools in the main window: the directory report (button 1057, dialog 104) and
// the directory deleter (button 1058, dialog 114), their dialogs, the thread they run on and the
// window's wait for it when the program ends.
#pragma once

#include "tools/dir_tool_services.h"
#include "tools/ui/dir_tool_dialogs.h"

#include <QPointer>

#include <memory>

namespace qob {

class ClientWindow;
class CommandTable;
class DirToolThreads;
class MainToolWindow;

struct DirToolOptions {
    // The Dir buttons' directory selection; empty: the program's.
    DirectorySelection selectDirectory;
    // The desktop folder the report fills; none: no folder.
    ToolFolder* folder = nullptr;
};

// What the registration keeps alive: the tools' view of the main window. Their thread's owner
// is among the window's tool threads (the exit check stops it and waits for it); whoever
// registers keeps this until the main window's message loop has ended, and it stops and waits
// for a tool still running when it goes.
class DirTools {
public:
    DirTools(ClientWindow& client, DirToolOptions options);
    ~DirTools();
    DirTools(const DirTools&) = delete;
    DirTools& operator=(const DirTools&) = delete;

    DirToolThreads& Threads() { return *threads_; }
    const DirToolOptions& Options() const { return options_; }

private:
    QPointer<ClientWindow> client_;
    DirToolOptions options_;
    std::unique_ptr<MainToolWindow> window_;
    DirToolThreads* threads_ = nullptr; // owned by the window's tool threads
};

// Registers dialogs 104 and 114 (the buttons that open them are the window's) and the tools'
// thread among the window's tool threads.
std::shared_ptr<DirTools> RegisterDirToolCommands(CommandTable& table, ClientWindow& client,
                                                  DirToolOptions options = {});

} // namespace qob
