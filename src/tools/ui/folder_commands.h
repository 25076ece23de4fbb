// The results folder in the main window: dialog 129 (menu Config "WPS"), the fill button (1060)
// with its thread FillWpsFolder_Proc, and the feed through which every search of the window
// fills the folder while "WPS Folder" is ticked. One WindowFolder serves the program: the
// directory tools reach the same folder through Folder() with plain calls.
#pragma once

#include "tools/folder_fill.h"
#include "tools/results_folder.h"
#include "tools/results_folder_feed.h"
#include "tools/ui/wps_folder_dialog.h"

namespace qob {

class ClientWindow;
class CommandTable;

// Opens a directory with the desktop's file manager (xdg-open), without waiting for it.
ResultsFolder::Opener DesktopOpener();

class WindowFolder {
public:
    explicit WindowFolder(ResultsFolder::Opener open = DesktopOpener())
        : folder_(std::move(open)), feed_(folder_) {}
    WindowFolder(const WindowFolder&) = delete;
    WindowFolder& operator=(const WindowFolder&) = delete;

    ResultsFolder& Folder() { return folder_; }
    ResultsFolderFeed& Feed() { return feed_; }
    FolderFillThread& Fill() { return fill_; }

    // For one search of the window, on the window's thread where its sinks are composed: the
    // folder follows the search when the "WPS Folder" box is ticked.
    void AttachTo(SearchSinks& sinks, ClientWindow& window);

private:
    ResultsFolder folder_;
    ResultsFolderFeed feed_;
    FolderFillThread fill_; // joined before the folder goes
};

// Registers dialog 129 and the fill button's thread.
void RegisterFolderCommands(CommandTable& table, ClientWindow& window, WindowFolder& folder,
                            WpsDialogSources sources = ProgramWpsDialogSources());

} // namespace qob
