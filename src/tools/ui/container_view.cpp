// The container view and its control.
#include "tools/ui/container_view.h"

#include "search/result_list.h"
#include "system/message_service.h"
#include "tools/container_records.h"
#include "tools/ui/container_grid_view.h"
#include "tools/ui/container_model.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>

namespace qob {
namespace {

using K = ControlKind;
// Links the entry in kControls to the factory in ContainerView's constructor, which builds a
// ContainerControl for this class name and returns null for others.
constexpr char kContainerClass[] = "WC_CONTAINER";

constexpr ControlLayout kControls[] = {
    {ContainerView::kContainer, K::ListBox, "", kStyleTabStop | kStyleGroup, 0, 0, 320, 200,
     kContainerClass},
};

constexpr DialogLayout kLayout{122, "QOB V7.5a Search results container view", 320, 200, kControls};

// The icon view: a large icon above its name.
class IconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model and the view, so it must come first; the
    // settings after it would otherwise be overwritten. WrapText lets a long path run over several
    // lines under its icon.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->features |= QStyleOptionViewItem::WrapText;
        option->decorationSize = QSize(32, 32);
    }
};

// The text view shows the names alone.
class TextOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The model supplies an icon for the name column in every view. Dropping the feature flag
        // as well as the icon keeps the style from reserving space for it, so the text starts at
        // the cell's left edge.
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon();
        option->decorationSize = QSize();
    }
};

struct ViewItem {
    int command;
    const char* text;
};
// The menu shows these in this order, and each command travels in its action's data to SetView.
constexpr ViewItem kViews[] = {{ContainerControl::kIconView, "ICON"},
                               {ContainerControl::kNameView, "NAME"},
                               {ContainerControl::kTextView, "TEXT"},
                               {ContainerControl::kDetailView, "DETAIL"}};

} // namespace

// Both views and the three delegates are children of this control and go with it. The loop gives
// both views the same behaviour, so the signals are the same whichever one is showing.
ContainerControl::ContainerControl(QWidget* parent)
    : QStackedWidget(parent), list_(new ContainerGridView(this)), details_(new QTableView(this)),
      plainDelegate_(new QStyledItemDelegate(this)), iconDelegate_(new IconDelegate(this)),
      textDelegate_(new TextOnlyDelegate(this)) {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(details_)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->setTextElideMode(Qt::ElideMiddle);
        // The position arrives in viewport coordinates, so it is the viewport, not the view with
        // its headers, that maps it to the screen.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            emit MenuAsked(view->viewport()->mapToGlobal(at));
        });
        // Only the row is passed on, so in the table it makes no difference which column was
        // activated.
        connect(view, &QAbstractItemView::activated, this,
                [this](const QModelIndex& index) { emit RecordEntered(index.row()); });
        addWidget(view);
    }
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    details_->setShowGrid(true);
    details_->setWordWrap(false);
    details_->verticalHeader()->hide();
    // Fixed rows of one height spare the table from measuring contents, which matters with very
    // long lists.
    details_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    details_->verticalHeader()->setDefaultSectionSize(details_->fontMetrics().height() + 4);
    details_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    details_->horizontalHeader()->setStretchLastSection(false);
    details_->setIconSize(QSize(16, 16));
    details_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Qt gives each view a new selection model in setModel, so both calls must come before the
// sharing. Whoever connects to Selection() must do so after this method, or the connection would
// be to a model no longer used.
void ContainerControl::SetModel(ContainerModel* model) {
    list_->setModel(model);
    details_->setModel(model);
    // One selection for both views.
    QItemSelectionModel* own = details_->selectionModel();
    // setSelectionModel doesn't delete the one it replaces, so the table's own is deleted once it
    // is out of use.
    details_->setSelectionModel(list_->selectionModel());
    delete own;
    const int character = details_->fontMetrics().averageCharWidth();
    // Widths in average characters: at 7 pixels a character the name column gets 336 pixels and a
    // date 140.
    const int widths[ContainerModel::kColumns] = {48, 20, 20, 20, 15, 15};
    for (int column = 0; column < ContainerModel::kColumns; ++column)
        details_->setColumnWidth(column, widths[column] * character);
}

QItemSelectionModel* ContainerControl::Selection() const {
    return list_->selectionModel();
}

QAbstractItemView* ContainerControl::CurrentView() const {
    // Before the first SetView, view_ is 0 and this gives the list, which is also the first page
    // of the stack.
    return view_ == kDetailView ? static_cast<QAbstractItemView*>(details_)
                                : static_cast<QAbstractItemView*>(list_);
}

void ContainerControl::SetView(int command) {
    // An unknown command leaves the present view as it is.
    if (command != kIconView && command != kNameView && command != kTextView &&
        command != kDetailView)
        return;
    view_ = command;
    if (command == kDetailView) {
        setCurrentWidget(details_);
        // The columns are drawn anew.
        details_->horizontalHeader()->viewport()->update();
        details_->viewport()->update();
        return;
    }
    const int character = list_->fontMetrics().averageCharWidth();
    const int line = list_->fontMetrics().height();
    if (command == kIconView) {
        list_->setIconSize(QSize(32, 32));
        list_->setItemDelegate(iconDelegate_);
        list_->SetFlow(ContainerGridView::Flow::Rows, QSize(24 * character, 40 + 3 * line));
    } else if (command == kNameView) {
        // One column of icons and names.
        list_->setIconSize(QSize(16, 16));
        list_->setItemDelegate(plainDelegate_);
        // The zero width makes the cell follow the width of the view. The height fits the taller
        // of text and icon: a line of 14 gives 20, a line of 18 gives 22.
        list_->SetFlow(ContainerGridView::Flow::Column, QSize(0, std::max(line, 16) + 4));
    } else {
        // Columns of names alone, filling the height.
        list_->setItemDelegate(textDelegate_);
        list_->SetFlow(ContainerGridView::Flow::Columns, QSize(40 * character, line + 4));
    }
    setCurrentWidget(list_);
    // A record's position differs in each flow, so the old scroll offset could leave the current
    // record out of sight.
    if (list_->currentIndex().isValid()) list_->scrollTo(list_->currentIndex());
}

// The base class builds the control through the factory, so container_ can be fetched from it
// right after. The body then keeps an order: the model is set before the selection is connected,
// and the feed is opened last, when everything that handles its records is in place.
ContainerView::ContainerView(ContainerFeed& feed, ResultList& results,
                             std::function<bool()> searchRunning, MessageService& messages,
                             QWidget* reference)
    : ProgramDialog(kLayout, reference, PlaceMode::CentreOnReference,
                    [](const ControlLayout& entry, QWidget* parent) -> QWidget* {
                        if (!entry.className ||
                            std::string_view(entry.className) != kContainerClass)
                            return nullptr;
                        return new ContainerControl(parent);
                    }),
      feed_(feed), results_(results), searchRunning_(std::move(searchRunning)), messages_(messages),
      container_(Control<ContainerControl>(kContainer)) {
    // An accepted close deletes the window, so it must be created with new and callers can't use
    // their pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The window may be sized as the user likes; the container fills it.
    const QSize start = size();
    setMinimumSize(160, 100);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(start);
    model_ = new ContainerModel(feed_, this);
    container_->SetModel(model_);
    container_->SetView(ContainerControl::kIconView);
    connect(container_, &ContainerControl::MenuAsked, this, &ContainerView::ShowMenu);
    connect(container_, &ContainerControl::RecordEntered, this, [this](int row) {
        // As Enter on the record's line: the main window acts on the line it selects.
        results_.SelectLineByText(model_->Path(row), true);
    });
    // SetModel has already made the selection shared by both views, so this one connection covers
    // them.
    connect(container_->Selection(), &QItemSelectionModel::selectionChanged, this,
            &ContainerView::SelectionChanged);
    // With a new search, a missing record may be reported once more.
    connect(model_, &ContainerModel::Cleared, this, [this] { connectionTold_ = false; });
    // Files are taken from now on.
    feed_.SetOpen(true);
}

// Covers a window destroyed without passing through closeEvent; after a normal close the call just
// repeats.
ContainerView::~ContainerView() {
    feed_.SetOpen(false);
}

// The flag is false while SelectPath changes the selection, which would otherwise come back to the
// result list as an echo.
void ContainerView::SelectionChanged() {
    if (!listSync_) return;
    // A selected table row yields an index for each of its six columns, all with the same row, so
    // the first is enough. An empty selection leaves the result list alone.
    const QModelIndexList selected = container_->Selection()->selectedIndexes();
    if (selected.isEmpty()) return;
    results_.SelectLineByText(model_->Path(selected.first().row()), false);
}

// Lines that aren't file names have no record and are ignored without a message. For the others
// the feed is emptied first, then the path is looked up, and the selection is changed with
// listSync_ off.
void ContainerView::SelectPath(std::string_view line, bool select) {
    if (!IsFileNameLine(line)) return;
    // What the feed still holds goes in first: the line may be one just found.
    model_->Flush();
    const int row = model_->FindPath(line);
    if (row < 0) {
        if (!connectionTold_) {
            connectionTold_ = true;
            ShowError(messages_, kContainerConnectionFailed);
        }
        return;
    }
    // Qt emits selectionChanged during the calls below, so the flag has to be false before them
    // and may return to true right after.
    listSync_ = false;
    const QModelIndex index = model_->index(row, 0);
    QItemSelectionModel* selection = container_->Selection();
    if (select) {
        // The Rows flag takes in all columns, so the table marks the whole line though the index
        // names only column 0.
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        container_->CurrentView()->scrollTo(index);
    } else {
        selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    listSync_ = true;
}

// Without the flush, a record still waiting in the feed would enter the view after its file had
// been removed and stay there.
void ContainerView::RemovePath(std::string_view path) {
    if (!IsFileNameLine(path)) return;
    model_->Flush();
    model_->RemovePath(path);
}

void ContainerView::ShowMenu(const QPoint& global) {
    QMenu menu(this);
    menu.setTitle(MnemonicText("~Views"));
    // The group makes the checked entries exclusive. Declared after the menu that is its parent,
    // it is destroyed first and so isn't deleted twice.
    QActionGroup group(&menu);
    QAction* first = nullptr;
    for (const ViewItem& item : kViews) {
        QAction* action = menu.addAction(QString::fromLatin1(item.text));
        action->setData(item.command);
        action->setCheckable(true);
        action->setChecked(item.command == container_->View());
        group.addAction(action);
        if (!first) first = action;
    }
    menu.setActiveAction(first);
    // exec waits for the user and returns null when the menu is dismissed, which leaves the view
    // unchanged.
    if (QAction* chosen = menu.exec(global)) container_->SetView(chosen->data().toInt());
}

// While a search runs the close is refused with a message; an empty searchRunning_ counts as no
// search. Otherwise the feed is closed before the model is emptied.
void ContainerView::closeEvent(QCloseEvent* event) {
    if (searchRunning_ && searchRunning_()) {
        event->ignore();
        ShowError(messages_, kStopSearchFirst);
        return;
    }
    feed_.SetOpen(false);
    model_->Clear();
    event->accept();
}

// Escape reaches a dialog as reject(). Going through close() puts it under the same running-search
// test as the title bar's button. closeEvent must not call QDialog's version, which would call
// reject() again.
void ContainerView::reject() {
    close();
}

void ContainerView::resizeEvent(QResizeEvent* event) {
    ProgramDialog::resizeEvent(event);
    if (container_) container_->setGeometry(rect());
}

} // namespace qob
