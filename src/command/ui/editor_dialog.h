// The editor selection (dialog 102): the editor's file name, its directory and the words passed
// to it after the file name. Ok checks that the editor is where the dialog says and keeps the
// three texts in the profile; Cancel forgets them in the record, so the next use reads the
// profile again.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"

#include <functional>
#include <string>

namespace qob {

class MessageService;
class Settings;

// Asks for the editor's file in the standard file dialog (FileOpen in file mode, "QOB V7.5a
// Default editor - Editor selection", Ok button "Use Ed!"); true when one was chosen, with its
// DOS directory in path and its name in name.
bool ChooseEditorFile(QWidget* owner, std::string& path, std::string& name);
using EditorFileChooser = std::function<bool(QWidget* owner, std::string& path, std::string& name)>;

class EditorDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kPath = 4005;
    static constexpr int kCancel = 4006;
    static constexpr int kOk = 4007;
    static constexpr int kHelp = 4008;
    static constexpr int kInvocation = 4009;
    static constexpr int kName = 4010;
    static constexpr int kChoose = 4011;

    static constexpr int kNameLimit = 12;
    static constexpr int kPathLimit = 260;
    static constexpr int kInvocationLimit = 50;

    EditorDialog(EditorSettings& editor, const Settings& settings, MessageService& messages,
                 QWidget* reference, EditorFileChooser chooser = ChooseEditorFile);

protected:
    void OnCommand(int id) override;

private:
    void Accept();

    EditorSettings& editor_;
    const Settings& settings_;
    MessageService& messages_;
    EditorFileChooser chooser_;
};

// Runs the dialog modally over the reference window; true after Ok.
bool RunEditorDialog(QWidget* reference, EditorSettings& editor, const Settings& settings,
                     MessageService& messages);

} // namespace qob
