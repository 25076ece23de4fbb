// The line buttons, the result list's Enter and the line commands of the main window.
#include "command/ui/line_action_commands.h"

#include "command/ui/batch_arguments_dialog.h"
#include "command/ui/command_file_dialog.h"
#include "command/ui/window_launchers.h"
#include "gui/control_lookup.h"
#include "shell/client_data.h"
#include "shell/ui/client_window.h"

namespace qob {
namespace {

// Connects the main window's result list and line buttons to ResultLineActions. A notification or
// command first reads the selected line, then the buttons are adjusted or the line is acted on,
// and the container view is told through its link. Questions that come up during an action return
// here through the LineActionDialogs overrides, which open dialogs over the window.
// RegisterLineActionCommands creates the object and hooks it into the command table and the
// launchers.
struct SelectedLine {
    int index = -1;
    std::string text;
};

SelectedLine ReadSelected(const ResultList& results) {
    const int index = results.Selected();
    return {index, results.Line(index)};
}

void Apply(ClientWindow& window, int id, const std::optional<bool>& on) {
    // This tests whether a state was given, not whether it is true: an empty optional leaves the
    // button as it is, while a stored false disables it.
    if (on) EnableControl(&window, id, *on);
}

bool ButtonEnabled(ClientWindow& window, int id) {
    QWidget* button = FindControl(&window, id);
    // A button the window does not have counts as disabled, so its command does nothing.
    return button && button->isEnabled();
}

} // namespace

void UpdateLineButtons(ClientWindow& window, std::string_view line) {
    const LineButtonStates states = LineButtonsFor(line, window.directoryListing);
    Apply(window, ids::kEditorButton, states.editor);
    Apply(window, ids::kProgramButton, states.program);
    Apply(window, ids::kDeleteButton, states.deleteFile);
    Apply(window, ids::kPrintFileButton, states.printFile);
    Apply(window, ids::kShellButton, states.shell);
}

void UpdateLineButtons(ClientWindow& window) {
    const ResultList* results = window.Engine().results;
    // Without a result list the buttons are set as for an empty line. The temporary string lives
    // until the call ends, long enough for the string_view.
    UpdateLineButtons(window, results ? results->Line(results->Selected()) : std::string());
}

LineActionCommands::LineActionCommands(ClientWindow& window, ResultList& results,
                                       WindowLaunchers& launchers)
    : QObject(&window), window_(window), results_(results),
      actions_(results, launchers.Context(), *this, launchers.Records()) {
    // The link is looked up when a file is deleted, not now, so SetContainerLink may be called at
    // any time after construction.
    actions_.removePath = [this](const std::string& path) {
        if (container_.removePath) container_.removePath(path);
    };
}

void LineActionCommands::SetContainerLink(ContainerLink link) {
    container_ = std::move(link);
}

// The two request flags keep their defaults here, which is what Enter uses; LineCommand sets them
// afterwards.
LineActionFlags LineActionCommands::Flags() const {
    LineActionFlags flags;
    flags.directoryListing = window_.directoryListing;
    flags.contentSearch = window_.contentSearch;
    return flags;
}

void LineActionCommands::ResultListNotified(int notification) {
    // The text is copied before anything acts on the line, so lineEntered still gets the line that
    // was entered even if the action changes the list.
    const SelectedLine selected = ReadSelected(results_);
    if (notification == ids::kNotifyClicked) {
        UpdateLineButtons(window_, selected.text);
        if (window_.listActionsEnabled && container_.lineSelected)
            container_.lineSelected(selected.text, selected.index);
        return;
    }
    if (notification != ids::kNotifyEnter) return;
    actions_.ActivateResultLine(selected.text, selected.index, Flags());
    if (window_.listActionsEnabled && container_.lineEntered) container_.lineEntered(selected.text);
}

void LineActionCommands::LineCommand(int command) {
    const SelectedLine selected = ReadSelected(results_);
    // The states are refreshed before the test below, so a button left enabled by an earlier line
    // cannot start a command that does not fit this one. The command id doubles as the button id.
    UpdateLineButtons(window_, selected.text);
    if (!ButtonEnabled(window_, command)) return;
    if (command == ids::kDeleteButton) {
        actions_.DeleteSelectedFile();
        return;
    }
    LineActionFlags flags = Flags();
    // At most one request is set: the editor button gives editorRequest true and startRequest
    // false, the start button the reverse.
    flags.editorRequest = command == ids::kEditorButton;
    flags.startRequest = command == ids::kProgramButton;
    actions_.ActivateResultLine(selected.text, selected.index, flags);
    if (QWidget* list = FindControl(&window_, ids::kResultList)) list->setFocus();
}

LineActionDialogs::CommandFileChoice
LineActionCommands::AskCommandFileAction(const SelectedCommandFile& file) {
    switch (RunCommandFileDialog(&window_, file.fileName)) {
    case CommandFileDialog::kResultExec:
        return CommandFileChoice::Exec;
    case CommandFileDialog::kResultEdit:
        return CommandFileChoice::Edit;
    // Any result other than Exec and Edit counts as Cancel, so closing the dialog starts nothing.
    default:
        return CommandFileChoice::Cancel;
    }
}

bool LineActionCommands::AskBatchArguments(std::string_view file, BatchArguments& arguments) {
    return RunBatchArgumentsDialog(&window_, file, arguments);
}

LineActionCommands* RegisterLineActionCommands(CommandTable& table, ClientWindow& window,
                                               WindowLaunchers& launchers) {
    ResultList* results = window.Engine().results;
    if (!results) return nullptr;
    // The window owns the object and may delete it while the callbacks below are still registered.
    // The QPointer copies they hold then turn null, and each callback tests its copy before use.
    QPointer<LineActionCommands> self(new LineActionCommands(window, *results, launchers));
    table.AddNotification(ids::kResultList, [self](int, int notification) {
        if (self) self->ResultListNotified(notification);
    });
    table.AddCommands({ids::kEditorButton, ids::kProgramButton, ids::kDeleteButton},
                      [self](int command) {
                          if (self) self->LineCommand(command);
                      });
    // The desktop reports a file it could not open after its opener ended: the editor opens a
    // file that an activation sent there; any other is reported.
    MessageService& messages = launchers.Messages();
    launchers.SetDesktopOpenFailed([self, &messages](const std::string& file, int status) {
        // The editor fallback comes first, and the message is shown when it does not take the file
        // or when the actions object is already gone.
        if (self && self->Actions().DesktopOpenFailed(file)) return;
        ShowDesktopOpenFailure(messages, file, status);
    });
    return self;
}

} // namespace qob
