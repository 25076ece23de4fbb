// The results folder in the main window: dialog 129 (menu Config "WPS"), the fill button (1060)
// with its thread FillWpsFolder_Proc, and the feed through which every search of the window
// fills the folder while "WPS Folder" is ticked. One WindowFolder serves the program: the
// directory tools reach the same folder through ForTools().
#pragma once

#include "tools/dir_tool_services.h"
#include "tools/folder_fill.h"
#include "tools/results_folder.h"
#include "tools/results_folder_feed.h"
#include "tools/ui/wps_folder_dialog.h"

#include <QPointer>

namespace qob {

class ClientWindow;
class CommandTable;
struct MainWindowEngine;

// Opens a directory with the desktop's file manager (xdg-open), without waiting for it.
ResultsFolder::Opener DesktopOpener();

class WindowFolder {
public:
    explicit WindowFolder(ResultsFolder::Opener open = DesktopOpener())
        : folder_(std::move(open)), feed_(folder_), tools_(folder_) {}
    WindowFolder(const WindowFolder&) = delete;
    WindowFolder& operator=(const WindowFolder&) = delete;

    ResultsFolder& Folder() { return folder_; }
    ResultsFolderFeed& Feed() { return feed_; }
    FolderFillThread& Fill() { return fill_; }
    // The folder as a directory tool's run uses it (on the tool's thread): on while the window's
    // "WPS Folder" box is ticked as the run starts, with the settings as they stand then. Bound
    // to the window by RegisterFolderCommands.
    ToolFolder& ForTools() { return tools_; }
    void BindTools(ClientWindow& window) { tools_.Bind(window); }

    // For one search of the window, on the window's thread where its sinks are composed: the
    // folder follows the search when the "WPS Folder" box is ticked.
    void AttachTo(SearchSinks& sinks, ClientWindow& window);

private:
    class ToolSide : public ToolFolder {
    public:
        explicit ToolSide(ResultsFolder& folder) : folder_(folder) {}
        void Bind(ClientWindow& window);
        bool SwitchedOn() override;
        bool Filling() override;
        bool Prepare() override;
        void AddObject(std::string_view dosPath) override { folder_.Add(dosPath); }
        void Finish() override { folder_.Finish(); }

    private:
        ResultsFolder& folder_;
        QPointer<ClientWindow> window_;
        MainWindowEngine* engine_ = nullptr;
        FolderRequest request_; // taken on the window's thread by SwitchedOn
    };

    ResultsFolder folder_;
    ResultsFolderFeed feed_;
    ToolSide tools_;
    FolderFillThread fill_; // joined before the folder goes
};

// Registers dialog 129 and the fill button's thread.
void RegisterFolderCommands(CommandTable& table, ClientWindow& window, WindowFolder& folder,
                            WpsDialogSources sources = ProgramWpsDialogSources());

} // namespace qob
