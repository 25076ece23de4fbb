// The container view's records as a Qt table model: one row per record, six columns (name, the
// three dates, size, allocated size). The records come from the search's feed and are taken in
// batches on a timer, a bounded piece at a time, so that a search listing a million files never
// holds the window up. Icons are looked up by file type once and kept.
#pragma once

#include "tools/container_records.h"

#include <QAbstractTableModel>
#include <QBasicTimer>
#include <QHash>
#include <QIcon>

#include <string_view>

namespace qob {

class ContainerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatchMs = 250;
    enum Column { kName, kLastWrite, kLastAccess, kCreation, kSize, kAllocated, kColumns };

    explicit ContainerModel(ContainerFeed& feed, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes everything the feed holds now (the timer does it piece by piece).
    void Flush();
    // The first row of exactly this path, -1 when there is none.
    int FindPath(std::string_view path) const { return store_.FindPath(path); }
    // Removes the records of exactly this path.
    void RemovePath(std::string_view path);
    // Empties the view.
    void Clear();
    std::string Path(int row) const;
    const ContainerRecordStore& Store() const { return store_; }

signals:
    // A new search emptied the view.
    void Cleared();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Takes one piece of what is pending; false when nothing is left.
    bool TakePiece(std::size_t most);
    QIcon IconOf(const std::string& path) const;

    ContainerFeed& feed_;
    ContainerRecordStore store_;
    QBasicTimer timer_;
    mutable QHash<QString, QIcon> icons_; // by file type
};

} // namespace qob
