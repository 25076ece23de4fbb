// The editor selection dialog.
#include "command/ui/editor_dialog.h"

#include "gui/file_open.h"
#include "platform/dos_path.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/text_utils.h"

#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using D = EditorDialog;
// Edits the editor's name, path and invocation text, moving them from the profile into the shared
// EditorSettings record, then into the entry fields, and back on Ok. The file chooser fills just
// the fields, so a chosen file still passes through the checks in Accept before it reaches the
// record or the profile. The record, settings and message service are held by reference and must
// outlive the dialog.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, M = kStyleMargin;
constexpr int kLabel = -1;

// The y values grow upwards: the help sentence reads from y 88 down to y 48, and the buttons sit
// at the bottom at y 8. A new row therefore needs the rows above it raised, and the dialog height
// 164 with them.
constexpr ControlLayout kControls[] = {
    {kLabel, K::Static, "Your editor (default is EPM.EXE)", kStyleText, 8, 150, 196, 8},
    {D::kName, K::EntryField, "", M | T | G, 8, 138, 70, 10, nullptr, nullptr, D::kNameLimit},
    {D::kChoose, K::PushButton, "~Editor", T, 86, 136, 44, 14},
    {kLabel, K::Static, "Path to editor", kStyleText, 8, 118, 196, 8},
    {D::kPath, K::EntryField, "", M | T, 8, 106, 196, 10, nullptr, nullptr, D::kPathLimit},
    {kLabel, K::Static, "Type below an optional command", kStyleText, 8, 88, 196, 8},
    {kLabel, K::Static, "wich will be passed on invokation of", kStyleText, 8, 80, 196, 8},
    {kLabel, K::Static, "your editor. %SEARCHSTRING% and", kStyleText, 8, 72, 196, 8},
    {kLabel, K::Static, "%LINE% are replaced by the values", kStyleText, 8, 64, 196, 8},
    {kLabel, K::Static, "where the first string was found in", kStyleText, 8, 56, 196, 8},
    {kLabel, K::Static, "the file (see search results).", kStyleText, 8, 48, 196, 8},
    {D::kInvocation, K::EntryField, "", M | T, 8, 34, 196, 10, nullptr, nullptr,
     D::kInvocationLimit},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 58, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 8, 44, 14},
};

constexpr DialogLayout kLayout{102, "QOB V7.5a Editor selection panel", 212, 164, kControls};

QString Shown(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

// A directory as the editor's path: without a trailing backslash, so that the path, "\" and the
// name make the file's name ("C:\" becomes "C:").
std::string WithoutTrailingBackslash(std::string path) {
    // One backslash at most is removed: "C:\OS2\" becomes "C:\OS2", and an empty path stays empty.
    // Accept adds the separator itself.
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

} // namespace

bool ChooseEditorFile(QWidget* owner, std::string& path, std::string& name) {
    FileOpenRequest request;
    request.mode = kFileOpenFile;
    request.title = "QOB V7.5a Default editor - Editor selection";
    request.okText = "Use Ed!";
    FileDialogRecord record;
    // Three things must hold: the dialog ran, it was left with its Ok button, and it gave a name.
    // On false the caller should not use path and name, as FileOpen may have been given them to
    // fill.
    return FileOpen(owner, request, record, path, name) == 1 && record.returnCode == kDidOk &&
           !name.empty();
}

EditorDialog::EditorDialog(EditorSettings& editor, const Settings& settings,
                           MessageService& messages, QWidget* reference, EditorFileChooser chooser)
    : ProgramDialog(kLayout, reference), editor_(editor), settings_(settings), messages_(messages),
      chooser_(std::move(chooser)) {
    SetCloseCommand(kCancel);
    // The profile has to be read before the fields are filled, since they show the record.
    ReadEditorSettings(settings_, editor_);
    Control<QLineEdit>(kName)->setText(Shown(editor_.editorName));
    Control<QLineEdit>(kPath)->setText(Shown(editor_.editorPath));
    Control<QLineEdit>(kInvocation)->setText(Shown(editor_.invocation));
}

// Checks the typed texts and stores them in the record and the profile. Both stay unchanged until
// the checks have passed, and an early return leaves the dialog open for another try.
void EditorDialog::Accept() {
    const std::string name = LocalText(Control<QLineEdit>(kName)->text(), kNameLimit);
    const std::string path = LocalText(Control<QLineEdit>(kPath)->text(), kPathLimit);
    const std::string invocation =
        LocalText(Control<QLineEdit>(kInvocation)->text(), kInvocationLimit);
    // An empty path skips both checks, so a name without a directory is stored as typed.
    if (!path.empty()) {
        if (!ChangeToDirectory(path, false, messages_)) return;
        const platform::ResolvedPath file = platform::ResolveDosPath(path + "\\" + name);
        // The empty name needs its own test: with path "C:\OS2" the joined text would be
        // "C:\OS2\", which names the directory and not an editor.
        if (name.empty() || file.rc != platform::NO_ERROR || !file.exists) {
            ShowError(messages_, FormatText("The editor %s isn't on path %s! Please respecify!",
                                            name.c_str(), path.c_str()));
            return;
        }
    }
    editor_.editorName = name;
    editor_.editorPath = path;
    editor_.invocation = invocation;
    settings_.WriteEditorName(name);
    settings_.WriteEditorPath(path);
    settings_.WriteEditorInvokation(invocation);
    done(1);
}

void EditorDialog::OnCommand(int id) {
    switch (id) {
    case kOk:
        Accept();
        return;
    case kCancel:
        // The next use reads the profile again.
        editor_.editorName.clear();
        editor_.editorPath.clear();
        editor_.invocation.clear();
        done(0);
        return;
    case kChoose: {
        std::string path, name;
        // An empty std::function throws when called, so it is tested first. The results go into
        // local strings, so a cancelled choice leaves the fields as they were.
        if (!chooser_ || !chooser_(this, path, name)) return;
        Control<QLineEdit>(kPath)->setText(Shown(WithoutTrailingBackslash(path)));
        Control<QLineEdit>(kName)->setText(Shown(name));
        return;
    }
    default:
        return;
    }
}

bool RunEditorDialog(QWidget* reference, EditorSettings& editor, const Settings& settings,
                     MessageService& messages) {
    EditorDialog dialog(editor, settings, messages, reference);
    return dialog.exec() == 1;
}

} // namespace qob
