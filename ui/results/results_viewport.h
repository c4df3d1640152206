// The rows of a very large list model that a fixed pool of row items shows. Slot s of the pool
// always shows the row r of the visible range with r ≡ s (mod pool size), so scrolling by a few rows
// changes only the slots whose row left the range; the other items keep their data and only move.
// Rows are read from the source on demand, one per visible slot: nothing else is copied.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

namespace tvl {

class ResultsViewport : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(int first READ first WRITE set_first NOTIFY first_changed)
    Q_PROPERTY(int pool_size READ pool_size WRITE set_pool_size NOTIFY pool_size_changed)
    Q_PROPERTY(int total READ total NOTIFY total_changed)

public:
    explicit ResultsViewport(QObject* parent = nullptr);

    QAbstractItemModel* source() const { return source_; }
    void set_source(QAbstractItemModel* source);
    int first() const { return first_; }
    void set_first(int first);
    int pool_size() const { return pool_size_; }
    void set_pool_size(int size);
    int total() const { return total_; }

    // The row that slot s shows for the current first row; at or past `total` the slot is unused.
    int row_of_slot(int slot) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The keyword of an absolute row of the source ("" outside it), read on demand for the keys
    // that act on the list's current row.
    Q_INVOKABLE QString keyword_of(int row) const;

    // The role that carries the absolute row number of a slot.
    int row_role() const { return row_role_; }

signals:
    void source_changed();
    void first_changed();
    void pool_size_changed();
    void total_changed();

private:
    void source_rows_changed();
    void refresh_all_slots();
    void update_total();

    QPointer<QAbstractItemModel> source_;
    QHash<int, QByteArray> roles_;
    int row_role_ = Qt::UserRole + 1000;
    int first_ = 0;
    int pool_size_ = 0;
    int total_ = 0;
};

}  // namespace tvl
