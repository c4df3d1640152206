/*
 * Presents a window onto a source model as a small list whose length is the pool size, not the
 * source's row count. A read turns the slot into a source row through row_of_slot, which depends
 * on the first row and the pool size, then asks the source. When either value or the source
 * changes, the new state is stored first and dataChanged follows, because views answer that signal
 * by calling data() again.
 */
#include "ui/results/results_viewport.h"

#include <algorithm>

namespace tvl {

ResultsViewport::ResultsViewport(QObject* parent) : QAbstractListModel(parent) {}

void ResultsViewport::set_source(QAbstractItemModel* source) {
    if (source == source_) return;
    beginResetModel();
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    roles_.clear();
    if (source_) {
        roles_ = source_->roleNames();
        int highest = Qt::UserRole;
        // One past the source's highest role, so the added "row" role cannot hide one of its own.
        for (auto it = roles_.cbegin(); it != roles_.cend(); ++it) highest = std::max(highest, it.key());
        row_role_ = highest + 1;
        const auto changed = [this] { source_rows_changed(); };
        connect(source_, &QAbstractItemModel::modelReset, this, changed);
        connect(source_, &QAbstractItemModel::rowsInserted, this, changed);
        connect(source_, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(source_, &QAbstractItemModel::rowsMoved, this, changed);
        connect(source_, &QAbstractItemModel::layoutChanged, this, changed);
        connect(source_, &QAbstractItemModel::dataChanged, this, changed);
        // The QPointer is already null when destroyed fires, so update_total counts 0 rows. The
        // "row" role stays available.
        connect(source_, &QObject::destroyed, this, [this] {
            beginResetModel();
            roles_.clear();
            roles_.insert(row_role_, QByteArrayLiteral("row"));
            endResetModel();
            update_total();
        });
    }
    roles_.insert(row_role_, QByteArrayLiteral("row"));
    endResetModel();
    update_total();
    emit source_changed();
}

void ResultsViewport::set_first(int first) {
    first = std::max(first, 0);
    if (first == first_) return;
    const int old_first = first_;
    first_ = first;
    emit first_changed();
    if (pool_size_ <= 0) return;
    // Only the slots whose row left the visible range get a new row.
    const long long shift = static_cast<long long>(first) - old_first;
    // A jump of a whole pool or more leaves no row in common with the old range.
    if (shift >= pool_size_ || -shift >= pool_size_) {
        refresh_all_slots();
        return;
    }
    // With a pool of 5, going from first 3 to 5 brings in rows 8 and 9, so slots 3 and 4 are
    // signalled. Going back brings in rows 3 and 4, in the same slots.
    const int from_row = shift > 0 ? old_first + pool_size_ : first;
    const int count = static_cast<int>(shift > 0 ? shift : -shift);
    for (int i = 0; i < count; ++i) {
        const int slot = static_cast<int>((static_cast<long long>(from_row) + i) % pool_size_);
        const QModelIndex changed = index(slot);
        emit dataChanged(changed, changed);
    }
}

void ResultsViewport::set_pool_size(int size) {
    size = std::clamp(size, 0, 4096);
    if (size == pool_size_) return;
    if (size > pool_size_) {
        beginInsertRows(QModelIndex(), pool_size_, size - 1);
        pool_size_ = size;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), size, pool_size_ - 1);
        pool_size_ = size;
        endRemoveRows();
    }
    // The slot of each row depends on the pool size, so every kept slot may show another row.
    refresh_all_slots();
    emit pool_size_changed();
}

int ResultsViewport::row_of_slot(int slot) const {
    if (pool_size_ <= 0) return first_;
    // The second modulo keeps the offset non-negative, since C++ remainders follow the dividend's
    // sign. Slot 1 with first 8 and pool 5: -7 % 5 is -2, which becomes 3, giving row 11.
    const long long offset = ((static_cast<long long>(slot) - first_) % pool_size_ + pool_size_) % pool_size_;
    return static_cast<int>(std::min<long long>(first_ + offset, 2147483647LL));
}

int ResultsViewport::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pool_size_; }

QVariant ResultsViewport::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= pool_size_ || index.column() != 0) return {};
    const int row = row_of_slot(index.row());
    // Answered before the total check, so a slot past the end still reports its row number.
    if (role == row_role_) return row;
    if (!source_ || row >= total_) return {};
    return source_->data(source_->index(row, 0), role);
}

QHash<int, QByteArray> ResultsViewport::roleNames() const { return roles_; }

QString ResultsViewport::keyword_of(int row) const {
    if (!source_ || row < 0 || row >= total_) return {};
    // Looked up by name because role numbers are the source's choice; -1 means it has no such
    // role.
    const int role = roles_.key(QByteArrayLiteral("keyword"), -1);
    if (role < 0) return {};
    return source_->data(source_->index(row, 0), role).toString();
}

void ResultsViewport::source_rows_changed() {
    // Must precede the refresh, since data() compares rows against total_.
    update_total();
    refresh_all_slots();
}

void ResultsViewport::refresh_all_slots() {
    if (pool_size_ > 0) emit dataChanged(index(0), index(pool_size_ - 1));
}

void ResultsViewport::update_total() {
    const int total = source_ ? source_->rowCount() : 0;
    if (total == total_) return;
    total_ = total;
    emit total_changed();
}

}  // namespace tvl
