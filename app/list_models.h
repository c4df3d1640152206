// The window's editable list models: group cards, pattern rows with their chips, and the built-in
// examples. Each is a vector of plain rows with Qt's change notifications; the role names are the
// row fields' names, so a QML delegate reads `name`, `count_text`, `is_group` and so on.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <unordered_set>
#include <vector>

namespace tvl {

struct GroupRow {
    QString name;
    QString text;  // the keywords, one per line, as typed
    int color = 0;
    int count = 0;  // distinct keywords
    int id = 0;
    bool optional = false;

    friend bool operator==(const GroupRow&, const GroupRow&) = default;
};

struct ChipItem {
    QString label;  // the group's name or the fixed text
    int color = 0;  // the group's colour; 0 for a fixed text
    bool is_group = false;

    friend bool operator==(const ChipItem&, const ChipItem&) = default;
};

struct ExampleItem {
    QString name;
    QString subtitle;
    QString preview;

    friend bool operator==(const ExampleItem&, const ExampleItem&) = default;
};

class GroupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS  // reached through App; described for the QML tools
    Q_PROPERTY(int count READ count NOTIFY count_changed)

        public : enum Role {
            name_role = Qt::UserRole + 1,
            text_role,
            color_role,
            count_role,
            id_role,
            optional_role
        };

    explicit GroupListModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<GroupRow>& rows() const { return rows_; }
    // Replaces every row with one reset notification.
    void reset_rows(std::vector<GroupRow> rows);
    // Replaces one row when it differs; returns whether it did (and notified).
    bool update_row(int index, const GroupRow& row);
    // The row's card holds a newer text than the row (typed into it): the row lets go of its
    // copy, and its text is asked of the text source when a card is made or the rows are
    // compared. Nothing is notified: the card shows its own text.
    void text_moved_on(int index);
    // A command set the texts of these groups (by id): a card typed into shows a text that is no
    // longer its group's, so sync_rows makes it anew rather than keeping it.
    void texts_replaced(const std::vector<int>& ids);
    // Where such a row's text comes from, by the row's id.
    void set_text_source(std::function<QString(int id)> source) { text_source_ = std::move(source); }
    // A row's text, from the text source when its card holds a newer one.
    QString text_at(int index) const;
    // Sets the keyword count of one row when it differs; returns whether it did (and notified).
    bool update_count(int index, int count);
    // Brings the rows to `rows` with the fewest changes: a row whose group (by id, in order) is
    // still there with the same keyword text stays, updated in place, so its card keeps its
    // keyword area; the other rows are removed and the new ones inserted. A whole new list is one
    // reset, as in reset_rows.
    void sync_rows(std::vector<GroupRow> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void count_changed();

private:
    std::vector<GroupRow> rows_;
    std::unordered_set<int> moved_on_;  // ids of the rows whose text is asked of the source
    std::unordered_set<int> replaced_;  // ids of the rows whose cards show a text replaced since
    std::function<QString(int id)> text_source_;
};

// The chips of one pattern row. Read-only: a pattern's chips change only by rebuilding its row.
class ChipListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS  // reached through App; described for the QML tools
    Q_PROPERTY(int count READ count CONSTANT)

        public : enum Role {
            label_role = Qt::UserRole + 1,
            color_role,
            is_group_role
        };

    explicit ChipListModel(std::vector<ChipItem> chips, QObject* parent = nullptr);

    int count() const { return static_cast<int>(chips_.size()); }
    const std::vector<ChipItem>& chips() const { return chips_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<ChipItem> chips_;
};

struct PatternRowData {
    QString count_text;
    ChipListModel* chips = nullptr;  // owned by the patterns model
    bool auto_ = false;              // role name "auto"
};

class PatternListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS  // reached through App; described for the QML tools
    Q_PROPERTY(int count READ count NOTIFY count_changed)

        public : enum Role {
            count_text_role = Qt::UserRole + 1,
            chips_role,
            auto_role
        };

    // One row as the controller builds it: the chips are turned into the row's own chips model.
    struct Row {
        QString count_text;
        std::vector<ChipItem> chips;
        bool auto_ = false;
    };

    explicit PatternListModel(QObject* parent = nullptr);
    ~PatternListModel() override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<PatternRowData>& rows() const { return rows_; }
    // Replaces every row, each with a new chips model; one reset notification. The old chips
    // models are deleted later, so delegates being torn down can still read them.
    void reset_rows(std::vector<Row> rows);
    // Replaces the count text of one row when it differs; returns whether it did.
    bool update_count_text(int index, const QString& count_text);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void count_changed();

private:
    void release_chips();

    std::vector<PatternRowData> rows_;
};

class ExampleListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS  // reached through App; described for the QML tools
    Q_PROPERTY(int count READ count NOTIFY count_changed)

        public : enum Role {
            name_role = Qt::UserRole + 1,
            subtitle_role,
            preview_role
        };

    explicit ExampleListModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<ExampleItem>& rows() const { return rows_; }
    void reset_rows(std::vector<ExampleItem> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void count_changed();

private:
    std::vector<ExampleItem> rows_;
};

}  // namespace tvl
