/*
 * Serves a shared result to Qt views as a flat, one-column list. Both the model interface and the
 * direct accessors go through in_range(), so a stale or negative row yields an empty value instead
 * of reaching the result.
 */
#include "app/results_model.h"

#include <limits>

namespace tvl {

ResultsModel::ResultsModel(QObject* parent) : QAbstractListModel(parent) {}

void ResultsModel::set_rows(std::shared_ptr<const ResultRows> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // Changed inside the reset, so a view that reacts to its end already sees the new rows and the
    // new revision.
    ++revision_;
    endResetModel();
    emit result_changed();
}

int ResultsModel::count() const {
    if (!rows_) return 0;
    // A result holds at most ten million rows; clamp anyway so a view's int never wraps.
    const std::size_t size = rows_->size();
    return size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(size);
}

// Also covers a null rows_: the count is then 0 and no row passes, so callers may dereference
// rows_ after this check.
bool ResultsModel::in_range(int row) const { return row >= 0 && row < count(); }

QString ResultsModel::keyword(int row) const {
    if (!in_range(row)) return {};
    const std::string_view text = rows_->keyword(static_cast<std::size_t>(row));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int ResultsModel::length(int row) const { return in_range(row) ? rows_->length(static_cast<std::size_t>(row)) : 0; }

int ResultsModel::pattern(int row) const { return in_range(row) ? rows_->pattern(static_cast<std::size_t>(row)) : 0; }

// A valid parent is a row, and rows of a flat list have no children.
int ResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || !in_range(index.row())) return {};
    switch (role) {
        case keyword_role:
        case Qt::DisplayRole: return keyword(index.row());
        case length_role: return length(index.row());
        case pattern_role: return pattern(index.row());
        default: return {};
    }
}

// Returning false tells the view that no edit was stored.
bool ResultsModel::setData(const QModelIndex&, const QVariant&, int) { return false; }

QHash<int, QByteArray> ResultsModel::roleNames() const {
    return {{keyword_role, "keyword"}, {length_role, "length"}, {pattern_role, "pattern"}};
}

}  // namespace tvl
