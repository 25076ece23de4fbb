// The results folder dialog (dialog 129): where the search results folder is placed, whether
// each run makes a new folder or reuses the old one (with or without its objects), and whether
// found objects go in as shadows or as copies.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qob {

class MessageService;

// Where the dialog reads and keeps its settings.
struct WpsDialogSources {
    // "FolderPath" as the program resolves it, "FolderBehaviour", "ObjectBehaviour".
    std::function<std::string()> readFolderPath;
    std::function<std::int32_t()> readFolderBehaviour;
    std::function<std::int32_t()> readObjectBehaviour;
    std::function<void(const std::string&)> writeFolderPath;
    std::function<void(std::int32_t)> writeFolderBehaviour;
    std::function<void(std::int32_t)> writeObjectBehaviour;
    // The desktop's directory, or the boot drive followed by ":\DESKTOP".
    std::function<std::string()> defaultFolderPath;
    // Checks a typed directory (its own message when it fails).
    std::function<bool(std::string_view directory, MessageService& messages)> changeToDirectory;
    // Asks the user for a directory; the chosen DOS path, or "" when none was chosen.
    std::function<std::string(QWidget* owner, const std::string& initialDrive)> choosePath;
};
// The program's: its profile, the desktop and the standard directory dialog.
WpsDialogSources ProgramWpsDialogSources();

class WpsFolderDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 28000;
    static constexpr int kDefault = 28001;
    static constexpr int kCancel = 28002;
    static constexpr int kHelp = 28003;
    static constexpr int kPathField = 28004;
    static constexpr int kPathButton = 28005;
    static constexpr int kNewFolder = 28006;
    static constexpr int kAddToOld = 28007;
    static constexpr int kEmptyOld = 28008;
    static constexpr int kLocation1 = 28010;
    static constexpr int kLocation2 = 28011;
    static constexpr int kCopies = 28012;
    static constexpr int kShadows = 28013;
    static constexpr int kDisplayGroup = 28014;
    static constexpr int kHandleGroup = 132;

    WpsFolderDialog(WpsFolderSettings& settings, WpsDialogSources sources, MessageService& messages,
                    QWidget* reference);

protected:
    void OnCommand(int id) override;

private:
    void Show();
    std::string FieldPath() const;
    std::int32_t CheckedOf(std::initializer_list<int> ids) const;

    WpsFolderSettings& settings_;
    WpsDialogSources sources_;
    MessageService& messages_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunWpsFolderDialog(QWidget* reference, WpsFolderSettings& settings,
                        const WpsDialogSources& sources, MessageService& messages);

} // namespace qob
