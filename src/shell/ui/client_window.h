// The main window's client: it builds the controls, turns every command and notification into
// its action, keeps enabled states in step with what is possible, shows the counters of a
// running search, and decides with the exit check whether the program may end.
#pragma once

#include "gui/dialog_units.h"
#include "shell/ui/main_window_engine.h"
#include "shell/ui/main_window_ids.h"
#include "shell/ui/tool_threads.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <vector>

class QAction;
class QBasicTimer;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QEventLoop;
class QPushButton;

namespace qob {

class HelpWindow;
class InputHook;
class MessageService;
class ResultListModel;
class TextFieldUser;
struct MessageBox;
enum class MessageButton;

class ClientWindow;
// The window's own commands and notifications, registered as every feature registers its own;
// Create does it first.
void RegisterMainWindowCommands(CommandTable& table, ClientWindow& window);
void RegisterMainWindowNotifications(CommandTable& table, ClientWindow& window);

class ClientWindow : public QWidget {
    Q_OBJECT
public:
    ClientWindow(MainWindowEngine& engine, QWidget* parent = nullptr);
    ~ClientWindow() override;

    // The frame hands over its menu items (by command id) and the help items.
    void SetMenuItems(const QHash<int, QAction*>& items, const QHash<int, QMenu*>& submenus);
    QAction* MenuItem(int id) const { return menuItems_.value(id); }
    QMenu* Submenu(int id) const { return submenus_.value(id); }

    // Runs the creation steps; called once the frame has its menu.
    void Create();

    // A command (menu item, button or accelerator) and a control notification, dispatched to
    // whoever registered the id in the engine's command table; nothing for an id without one.
    void Command(int id);
    void Control(int id, int notification);

    // A search thread started by the search command is running, or has not been seen to end:
    // the window then writes none of the records the search reads and keeps the controls that
    // edit them disabled.
    bool SearchActive() const { return searchActive_; }
    // The search thread has ended (callable from any thread, by whoever started it): the
    // window joins it and runs the end-of-search steps on its own thread.
    void SearchThreadEnded();
    // Sets the stop flags and waits, dispatching meanwhile, until the search thread has ended
    // (at once when none runs). The exit check does it; so does a test before its rig goes.
    void StopAndWaitForSearch();
    // The threads of the tools (printing ...): the features that start them keep their owners
    // here, and the exit check stops them and waits for their end.
    ToolThreads& Tools() { return toolThreads_; }

    // State operations; callable from any thread (a worker's call is carried to the main
    // thread and waited for).
    void ResetStatus();
    void EnableSearchControls(bool on);
    void EnableSearchMenus(bool on);
    void UpdateCriteriaMarks();
    void SetDuplicateMode(bool on);
    void FocusResults();
    void DisableLineActions();
    void MarkCountersActive(bool on);
    // The end-of-search steps: Running cleared, the controls and menus back as the check boxes
    // allow, the focus to the result list.
    void EndOfSearch();
    // The Exclude box after a change of the pattern and at the end of a search.
    void UpdateExclude();

    // The user messages: the result list's own selections switch the list actions off and on;
    // a path picked from the search path list (drive letter, colon, backslash, path) is shown
    // in the search path field without its drive. Both may be posted from any thread.
    void SetListActions(bool on);
    void PostSearchPath(const std::string& path);
    // The focus ring (Tab, Enter and Backtab): the focus to the next or previous control that
    // can take it, wrapping around; a click on the focused button or check box. Nothing when
    // the focus is outside the ring.
    void FocusNext();
    void FocusPrevious();
    void ClickFocused();

    // The exit check: true when the program may end now.
    bool ExitCheck();
    // Whether the system menu's Close is possible (not during a search).
    bool SystemCloseEnabled() const { return systemCloseEnabled_; }
    // Called by the frame for every close request; true when the frame may close.
    bool CloseRequested();

    MainWindowEngine& Engine() { return engine_; }
    const DialogUnits& Units() const { return units_; }
    int TimerUpdates() const { return timerUpdates_; }
    ResultListModel* ResultModel() const { return resultModel_; }
    HelpWindow* Help() const { return help_; }
    // Shows a help panel (the panel numbers of the dialogs are their ids); nothing without help.
    void ShowHelpPanel(int panel);
    void ShowHelpIndex();
    // A help error: with kHelpErrorNoMemory the help is ended ("Help terminated due to Error")
    // and unavailable from then on; any other error only says "Help error occurred".
    static constexpr int kHelpErrorNoMemory = 0x2007;
    static constexpr int kHelpErrorNoPanel = 0x100b;
    void HelpError(int error);
    // The modeless dialog of that id, made on first use, restored and activated.
    QWidget* ShowModeless(int dialogId);
    // The boxes of this window.
    MessageService& Messages() const;

    // Writes the frame's position; the frame sets it, the exit check calls it.
    std::function<void()> savePosition;

    // Shell flags.
    bool listActionsEnabled = true;
    bool bigList = false;
    bool showIcons = false;
    bool desktopFolder = false;
    bool editorRequest = false;
    bool programRequest = false;
    bool shellRequest = false;
    // The result list holds directories: set by a directories-only search, the directory report
    // and the directory deleter, cleared by a file search.
    bool directoryListing = false;
    bool contentSearch = false; // the last search read file contents

signals:
    // The exit check accepted an Exit command: the frame ends the program.
    void QuitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend void RegisterMainWindowCommands(CommandTable& table, ClientWindow& window);
    friend void RegisterMainWindowNotifications(CommandTable& table, ClientWindow& window);

    void ConnectControls();
    void BuildFocusRing();
    bool FocusEligible(int index) const;
    int RingIndexOfFocus(bool fromTop) const;
    void MoveFocus(bool next);
    void CreateHelp();
    void FillDrivesList();
    void SyncDriveSelection();
    void ShowDriveSelection();
    void ShowPathHistory();
    void UpdateCounters();
    // A box of the window's own (its own caption), owned by owner or the desktop.
    MessageButton Ask(const MessageBox& box, QWidget* owner);
    void ShowThreadError(const char* thread, int rc);

    // Commands.
    void ExitCommand();
    void AboutCommand();
    void OutputFontCommand();
    void FolderCommand();
    void ReverseCommand();
    void RebootCommand();
    void StartSearch();
    void StopOrReset();
    void OnSearchThreadEnded();

    // Notifications.
    void DrivesChanged();
    void SearchTextChanged();
    void DirsOnlyChanged();
    void CaseChanged();
    void RegexChanged();
    void AllDrivesChanged();
    void ReplaceChanged();
    void HexChanged();
    // The option boxes and the replacement field of string 1 as its text allows.
    void ApplySlot0Enabling();
    // What ticked "Dirs only" and "Environment" exclude stays disabled.
    void ApplyCheckBoxRules();
    void EnvironmentToggle();
    void BigListToggle();
    void SelectSearchPath();
    void SetSearchPathFromHistory();
    void StoreSearchPath();
    bool SelectedDrive() const;
    bool Checked(int id) const;
    void SetChecked(int id, bool on);
    void Enable(int id, bool on);
    QString FieldText(int id) const;
    void SetFieldText(int id, const QString& text);
    void SetMenuDisabled(int id, bool disabled);
    void SetMenuChecked(int id, bool checked);

    MainWindowEngine& engine_;
    DialogUnits units_;
    QHash<int, QAction*> menuItems_;
    QHash<int, QMenu*> submenus_;
    bool created_ = false;
    bool systemCloseEnabled_ = true;
    bool exiting_ = false;
    bool destroying_ = false;
    // Read by the search thread's window calls too.
    std::atomic<bool> searchActive_{false};
    // Whether the running search looks for strings (taken at its start for the counters).
    bool contentSearch_ = false;
    QEventLoop* searchEndWait_ = nullptr;
    ToolThreads toolThreads_;
    QPointer<ClientWindow> self_{this};
    bool envListFilled_ = false;
    bool syncingDrives_ = false;
    int timerId_ = 0;
    ResultListModel* resultModel_ = nullptr;
    HelpWindow* help_ = nullptr;
    int timerUpdates_ = 0;
    QList<QPointer<QWidget>> hiddenByBigList_;
    std::vector<QPointer<QWidget>> focusRing_;
    InputHook* inputHook_ = nullptr; // Tab, Backtab and Enter on their release
    int lastTabIndex_ = 0;
    int lastBacktabIndex_ = 0;
};

} // namespace qob
