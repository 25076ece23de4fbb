// The container view's model.
#include "tools/ui/container_model.h"

#include "gui/result_list_model.h"
#include "system/national_formats.h"
#include "system/text_utils.h"

#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QTimerEvent>

namespace qob {
namespace {

// One piece at most, and no more pieces in a row than fit this time: the window answers the
// user between them.
constexpr std::size_t kPieceRecords = 2000;
// The budget is checked only between pieces, so a piece that has begun is finished even when it
// takes longer than this.
constexpr qint64 kPieceBudgetMs = 10;

// In the order of the Column enum: headerData indexes this table with the section number, while
// data switches on the enum, so a column moved in one must move in the other.
const char* const kTitles[ContainerModel::kColumns] = {"Name",     "Last Write", "Last Access",
                                                       "Creation", "Size",       "Allocated"};

QString DateText(std::uint16_t fdate, std::uint16_t ftime) {
    std::string text;
    FormatFileDateTime(text, fdate, ftime);
    return QString::fromLatin1(text.c_str());
}

} // namespace

ContainerModel::ContainerModel(ContainerFeed& feed, QObject* parent)
    : QAbstractTableModel(parent), feed_(feed) {
    // The timer repeats at this interval until timerEvent restarts it with another.
    timer_.start(kBatchMs, this);
}

int ContainerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : store_.Count();
}

int ContainerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ContainerModel::data(const QModelIndex& index, int role) const {
    // Besides an invalid index, this turns away a row past the end, as a view may still hold an
    // index from before the store shrank.
    if (!index.isValid() || index.row() >= store_.Count()) return {};
    const ContainerRecordStore::Row& row = store_.At(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case kName:
            return ResultLineText(*row.path);
        case kLastWrite:
            return DateText(row.dates.fdateLastWrite, row.dates.ftimeLastWrite);
        case kLastAccess:
            return DateText(row.dates.fdateLastAccess, row.dates.ftimeLastAccess);
        case kCreation:
            return DateText(row.dates.fdateCreation, row.dates.ftimeCreation);
        case kSize:
            return QString::fromLatin1(GroupedNumber(static_cast<int64_t>(row.size), ','));
        case kAllocated:
            return QString::fromLatin1(GroupedNumber(static_cast<int64_t>(row.alloc), ','));
        default:
            return {};
        }
    case Qt::DecorationRole:
        // Only the name column carries an icon, so the table shows one per record.
        if (index.column() == kName) return IconOf(*row.path);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant ContainerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(kTitles[section]);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

std::string ContainerModel::Path(int row) const {
    if (row < 0 || row >= store_.Count()) return {};
    return *store_.At(row).path;
}

// Moves one batch from the feed into the store and tells the views. A batch can both report a
// clearing and carry records; the old rows go first, or the new search's records would be wiped
// with them. The result is true when the batch did anything, so callers loop until it is false.
bool ContainerModel::TakePiece(std::size_t most) {
    ContainerFeed::Batch batch = feed_.Take(most);
    if (batch.cleared) {
        Clear();
        emit Cleared();
    }
    // A batch that only cleared still counts as progress, so the caller asks again for the records
    // that may follow.
    if (batch.records.empty()) return batch.cleared;
    const int first = store_.Count();
    // Qt wants the last row inclusive: with 5000 rows stored and 2000 arriving, the new ones are
    // 5000 to 6999.
    beginInsertRows({}, first, first + static_cast<int>(batch.records.size()) - 1);
    store_.Append(std::move(batch.records));
    endInsertRows();
    return true;
}

void ContainerModel::Flush() {
    // No limit on records or time here: callers need the store complete before they look up a
    // path.
    while (TakePiece(SIZE_MAX)) {
    }
}

void ContainerModel::RemovePath(std::string_view path) {
    const int first = store_.FindPath(path);
    if (first < 0) return;
    // Removing the single row keeps the selection and scroll position of the other records, which
    // the reset further down gives up.
    if (store_.RecordsOf(path) == 1) {
        beginRemoveRows({}, first, first);
        store_.RemovePath(path);
        endRemoveRows();
        return;
    }
    // A path listed more than once: its records are spread over the list.
    beginResetModel();
    store_.RemovePath(path);
    endResetModel();
}

void ContainerModel::Clear() {
    // An empty store needs no reset; TakePiece still emits Cleared in that case.
    if (store_.Count() == 0) return;
    beginResetModel();
    store_.Clear();
    endResetModel();
}

void ContainerModel::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) return QAbstractTableModel::timerEvent(event);
    QElapsedTimer clock;
    clock.start();
    // Storage left over from cleared records is released in steps as well. One step comes first,
    // so that a steady stream of new records can't hold it off; further steps use what remains of
    // the budget.
    bool releasing = store_.ReleaseSome();
    while (clock.elapsed() < kPieceBudgetMs && TakePiece(kPieceRecords)) {
    }
    while (releasing && clock.elapsed() < kPieceBudgetMs)
        releasing = store_.ReleaseSome();
    // More waiting: the next piece as soon as the window has had its turn.
    timer_.start(feed_.Pending() || releasing ? 0 : kBatchMs, this);
}

QIcon ContainerModel::IconOf(const std::string& path) const {
    // A dot counts only after the last backslash or colon. In C:\A.B\README the dot is at 4 and
    // the last backslash at 6, so the type is empty; C:\A.B\X.TXT gives txt.
    const size_t slash = path.find_last_of("\\:");
    const size_t dot = path.rfind('.');
    const QString type = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                             ? QString::fromLocal8Bit(path.substr(dot + 1)).toLower()
                             : QString();
    // Files without a type share the entry under the empty string.
    auto known = icons_.constFind(type);
    if (known != icons_.constEnd()) return *known;
    static const QFileIconProvider provider;
    QIcon icon = provider.icon(QFileIconProvider::File);
    if (!type.isEmpty()) {
        // The made-up name and MatchExtension let the type be found from the extension alone,
        // without opening the real file.
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile("file." + type, QMimeDatabase::MatchExtension);
        // The fallbacks nest: the type's own theme icon, then its generic one, then the plain file
        // icon.
        if (mime.isValid() && !mime.isDefault())
            icon =
                QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon));
    }
    icons_.insert(type, icon);
    return icon;
}

} // namespace qob
