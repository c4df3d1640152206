/*
 * Serves rows held in vectors to Qt views, and brackets inserts, removals and resets with the
 * begin and end calls so that the views stay in step. Group rows carry the most state: once a
 * row's text has moved on, text_at asks the text source for it, and sync_rows compares those
 * current texts to decide which rows keep their place. Each pattern row points to its own chips
 * model, built in reset_rows as a child of the patterns model. Where count_changed is emitted, it
 * follows the end call, so a handler reads the new count.
 */
#include "app/list_models.h"

#include <unordered_map>

namespace tvl {

namespace {

// The lists are flat, so an index with a parent or another column is refused, as is a row number
// beyond the present size.
bool valid_row(const QModelIndex& index, std::size_t size) {
    return index.isValid() && !index.parent().isValid() && index.column() == 0 && index.row() >= 0 &&
           static_cast<std::size_t>(index.row()) < size;
}

}  // namespace

// ---- groups

GroupListModel::GroupListModel(QObject* parent) : QAbstractListModel(parent) {}

void GroupListModel::reset_rows(std::vector<GroupRow> rows) {
    const bool count_differs = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    // The new rows bring their own texts. A mark left for a reused id would make text_at pass over
    // that text, and views read again as soon as endResetModel runs, so the marks go before it.
    moved_on_.clear();
    replaced_.clear();
    endResetModel();
    if (count_differs) emit count_changed();
}

bool GroupListModel::update_row(int index, const GroupRow& row) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return false;
    if (rows_[static_cast<std::size_t>(index)] == row) return false;
    rows_[static_cast<std::size_t>(index)] = row;
    // The row holds a text of its own again, so text_at must stop asking the source for it.
    moved_on_.erase(row.id);
    const QModelIndex at = this->index(index);
    emit dataChanged(at, at);
    return true;
}

// The emptied copy and the mark belong together: with the mark, text_at goes to the source. The
// source must be set by then, as text_at otherwise falls back on the emptied copy.
void GroupListModel::text_moved_on(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
    GroupRow& row = rows_[static_cast<std::size_t>(index)];
    row.text = QString();
    moved_on_.insert(row.id);
}

// Only ids marked as moved on pass into replaced_; for the others the text comparison in sync_rows
// finds the change by itself. Follow this call with sync_rows: until then text_at returns the
// emptied copy of these rows.
void GroupListModel::texts_replaced(const std::vector<int>& ids) {
    for (const int id : ids)
        if (moved_on_.erase(id) > 0) replaced_.insert(id);
}

QString GroupListModel::text_at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return {};
    const GroupRow& row = rows_[static_cast<std::size_t>(index)];
    return moved_on_.contains(row.id) && text_source_ ? text_source_(row.id) : row.text;
}

bool GroupListModel::update_count(int index, int count) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return false;
    GroupRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.count == count) return false;
    row.count = count;
    const QModelIndex at = this->index(index);
    // Names the one role that changed, so that a card does not read its text again for a new
    // count.
    emit dataChanged(at, at, {count_role});
    return true;
}

void GroupListModel::sync_rows(std::vector<GroupRow> rows) {
    // Which present rows stay: the same id at a later place in the new list than the row kept
    // before it, and the same text (a card loads its text only when it is made).
    std::unordered_map<int, std::size_t> place;
    place.reserve(rows.size());
    // If an id occurs twice in the new list, its first place counts.
    for (std::size_t j = 0; j < rows.size(); ++j) place.try_emplace(rows[j].id, j);
    std::vector<bool> stays(rows_.size(), false);
    std::size_t kept = 0;
    // Starts below every place, so that place 0 can be kept. The choice runs from the front: old
    // ids 1, 2, 3 against new 2, 3, 1 with equal texts keep row 1 (place 2), after which places 0
    // and 1 are too early, so 2 and 3 are removed and inserted anew.
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto found = place.find(rows_[i].id);
        if (found == place.end() || static_cast<std::ptrdiff_t>(found->second) <= last) continue;
        // replaced_ has to be asked as well as the texts: such a row's copy is empty and would
        // equal a new text that is empty too, while its card still shows what was typed.
        if (replaced_.contains(rows_[i].id) || rows[found->second].text != text_at(static_cast<int>(i))) continue;
        stays[i] = true;
        last = static_cast<std::ptrdiff_t>(found->second);
        ++kept;
    }
    replaced_.clear();
    // Also the way for an empty old or new list; reset_rows then drops the marks and emits
    // count_changed itself.
    if (kept == 0) {
        reset_rows(std::move(rows));
        return;
    }
    const std::size_t count_before = rows_.size();

    // Remove the rows that go, a run of neighbours at a time.
    for (std::size_t i = rows_.size(); i-- > 0;) {
        // Going from the back keeps the indexes in stays valid for the rows still to be looked at.
        // With stays = yes, no, no, yes, i = 2 finds first = 1, rows 1 to 2 go in one step, and
        // the loop goes on at row 0.
        if (stays[i]) continue;
        std::size_t first = i;
        while (first > 0 && !stays[first - 1]) --first;
        // Qt's last row is inclusive, while the end of the erase is exclusive, hence the + 1
        // there.
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(i));
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                    rows_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        endRemoveRows();
        i = first;
    }
    // The rest is an ordered part of the new list: insert what is missing, update what stays.
    std::size_t at = 0;
    for (std::size_t j = 0; j < rows.size();) {
        if (at < rows_.size() && rows_[at].id == rows[j].id) {
            // A kept row that had let go of a non-empty text differs from the new row here, so it
            // takes the text back and loses its mark.
            update_row(static_cast<int>(at), rows[j]);
            ++at;
            ++j;
            continue;
        }
        // Collects new rows up to the next kept one. With 1, 4 kept and 1, 2, 3, 4 wanted, j = 1
        // and at = 1 give end = 3, so rows 1 to 2 are inserted and at moves to 3, where 4 matches.
        // Row j itself did not match, so the run is never empty.
        std::size_t end = j;
        while (end < rows.size() && !(at < rows_.size() && rows_[at].id == rows[end].id)) ++end;
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + (end - j) - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(j)),
                     std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        at += end - j;
        j = end;
    }
    // Compared over the whole sync: two rows removed and two inserted emit nothing.
    if (rows_.size() != count_before) emit count_changed();
}

int GroupListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant GroupListModel::data(const QModelIndex& index, int role) const {
    if (!valid_row(index, rows_.size())) return {};
    const GroupRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case name_role:
        case Qt::DisplayRole: return row.name;
        // Goes through text_at because the row's own copy is empty once its text has moved on.
        case text_role: return text_at(index.row());
        case color_role: return row.color;
        case count_role: return row.count;
        case id_role: return row.id;
        case optional_role: return row.optional;
        default: return {};
    }
}

QHash<int, QByteArray> GroupListModel::roleNames() const {
    return {{name_role, "name"},   {text_role, "text"}, {color_role, "color"},
            {count_role, "count"}, {id_role, "id"},     {optional_role, "optional"}};
}

// ---- chips

ChipListModel::ChipListModel(std::vector<ChipItem> chips, QObject* parent)
    : QAbstractListModel(parent), chips_(std::move(chips)) {}

int ChipListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ChipListModel::data(const QModelIndex& index, int role) const {
    if (!valid_row(index, chips_.size())) return {};
    const ChipItem& chip = chips_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case label_role:
        case Qt::DisplayRole: return chip.label;
        case color_role: return chip.color;
        case is_group_role: return chip.is_group;
        default: return {};
    }
}

QHash<int, QByteArray> ChipListModel::roleNames() const {
    return {{label_role, "label"}, {color_role, "color"}, {is_group_role, "is_group"}};
}

// ---- patterns

PatternListModel::PatternListModel(QObject* parent) : QAbstractListModel(parent) {}

PatternListModel::~PatternListModel() = default;  // chips models are children: Qt deletes them

// The models remain children until the event loop deletes them; if the patterns model is destroyed
// sooner, they go with it.
void PatternListModel::release_chips() {
    for (PatternRowData& row : rows_) {
        if (row.chips) row.chips->deleteLater();
        row.chips = nullptr;
    }
}

void PatternListModel::reset_rows(std::vector<Row> rows) {
    const bool count_differs = rows.size() != rows_.size();
    beginResetModel();
    // Must come before the clear, which would lose the pointers and leave the old models alive as
    // long as this one.
    release_chips();
    rows_.clear();
    rows_.reserve(rows.size());
    for (Row& row : rows) {
        rows_.push_back(
            PatternRowData{std::move(row.count_text), new ChipListModel(std::move(row.chips), this), row.auto_});
    }
    endResetModel();
    if (count_differs) emit count_changed();
}

bool PatternListModel::update_count_text(int index, const QString& count_text) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return false;
    PatternRowData& row = rows_[static_cast<std::size_t>(index)];
    if (row.count_text == count_text) return false;
    row.count_text = count_text;
    const QModelIndex at = this->index(index);
    // The chips role is left out, so delegates keep the chips model they already show.
    emit dataChanged(at, at, {count_text_role});
    return true;
}

int PatternListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PatternListModel::data(const QModelIndex& index, int role) const {
    if (!valid_row(index, rows_.size())) return {};
    const PatternRowData& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case count_text_role:
        case Qt::DisplayRole: return row.count_text;
        // Hands out the model object itself, not a copy of the chips; it is good until reset_rows
        // releases it.
        case chips_role: return QVariant::fromValue(static_cast<QObject*>(row.chips));
        case auto_role: return row.auto_;
        default: return {};
    }
}

QHash<int, QByteArray> PatternListModel::roleNames() const {
    return {{count_text_role, "count_text"}, {chips_role, "chips"}, {auto_role, "auto"}};
}

// ---- examples

ExampleListModel::ExampleListModel(QObject* parent) : QAbstractListModel(parent) {}

// There is no update for a single row: changing one example means passing the whole list.
void ExampleListModel::reset_rows(std::vector<ExampleItem> rows) {
    const bool count_differs = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (count_differs) emit count_changed();
}

int ExampleListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ExampleListModel::data(const QModelIndex& index, int role) const {
    // A bad index, like an unknown role, gives an invalid QVariant, which QML sees as undefined.
    if (!valid_row(index, rows_.size())) return {};
    const ExampleItem& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case name_role:
        case Qt::DisplayRole: return row.name;
        case subtitle_role: return row.subtitle;
        case preview_role: return row.preview;
        default: return {};
    }
}

QHash<int, QByteArray> ExampleListModel::roleNames() const {
    return {{name_role, "name"}, {subtitle_role, "subtitle"}, {preview_role, "preview"}};
}

}  // namespace tvl
