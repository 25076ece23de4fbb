// The container view (window 122): every file a search lists while the window is open, as a
// record with its icon, full path, three dates and two sizes, in four views (icon, name, text
// and details with column titles) chosen from pop-up menu 4. It follows the result list: a
// selection in one selects the same file in the other (without echo: listSync on this side,
// the main window's listActionsEnabled on the other), Enter on a record acts as Enter on its
// line, a deleted file loses its record and a new search empties the view.
#pragma once

#include "gui/program_dialog.h"

#include <QStackedWidget>

#include <functional>
#include <string_view>

class QAbstractItemView;
class QItemSelectionModel;
class QStyledItemDelegate;
class QTableView;

namespace qob {

class ContainerFeed;
class ContainerGridView;
class ContainerModel;
class MessageService;
class ResultList;

inline constexpr char kContainerConnectionFailed[] =
    "Connection between listbox and container failed! This may happen to the last items when "
    "you cancel a search.";
inline constexpr char kStopSearchFirst[] = "Stop current search before you close this window.";

// The container control: one model shown by a view of equal cells (icon, name and text views)
// and a table with column titles (details view), which share one selection.
class ContainerControl : public QStackedWidget {
    Q_OBJECT
public:
    // The view commands of menu 4.
    static constexpr int kIconView = 526;
    static constexpr int kNameView = 527;
    static constexpr int kTextView = 528;
    static constexpr int kDetailView = 529;

    explicit ContainerControl(QWidget* parent = nullptr);

    void SetModel(ContainerModel* model);
    void SetView(int command);
    int View() const { return view_; }
    QAbstractItemView* CurrentView() const;
    ContainerGridView* List() const { return list_; }
    QTableView* Details() const { return details_; }
    QItemSelectionModel* Selection() const;

signals:
    // The pop-up menu was asked for at this screen position.
    void MenuAsked(const QPoint& global);
    // Enter (or a double click) on a record.
    void RecordEntered(int row);

private:
    ContainerGridView* list_;
    QTableView* details_;
    QStyledItemDelegate* plainDelegate_;
    QStyledItemDelegate* iconDelegate_; // large icons above their names
    QStyledItemDelegate* textDelegate_; // the text view draws no icons
    int view_ = 0;
};

class ContainerView : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kContainer = 21000;

    // searchRunning: whether a search runs now (the window may not close then).
    ContainerView(ContainerFeed& feed, ResultList& results, std::function<bool()> searchRunning,
                  MessageService& messages, QWidget* reference);
    ~ContainerView() override;

    // The main window selected or entered a result line: its record is selected (or
    // deselected) and shown; a file line without a record says so once per search.
    void SelectPath(std::string_view line, bool select = true);
    // A found file was deleted: its record goes.
    void RemovePath(std::string_view path);

    ContainerControl* Container() const { return container_; }
    ContainerModel* Model() const { return model_; }
    // 1 normally, 0 while the selection is set from the result list's side.
    bool ListSync() const { return listSync_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowMenu(const QPoint& global);
    void SelectionChanged();

    ContainerFeed& feed_;
    ResultList& results_;
    std::function<bool()> searchRunning_;
    MessageService& messages_;
    ContainerControl* container_;
    ContainerModel* model_ = nullptr;
    bool listSync_ = true;
    bool connectionTold_ = false; // this search's records have been found missing once
};

} // namespace qob
