// The results list's model: a read-only view over the newest shared result. It never copies the
// keywords: each row is read from the result's one text buffer when the view asks for it, so ten
// million rows cost nothing beyond the result itself.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>
#include <cstddef>
#include <memory>
#include <string_view>

namespace tvl {

// What the list reads of a result, row by row. Implementations are immutable and shared.
class ResultRows {
public:
    virtual ~ResultRows() = default;
    virtual std::size_t size() const = 0;
    virtual std::string_view keyword(std::size_t row) const = 0;  // whole UTF-8 characters
    virtual int length(std::size_t row) const = 0;                // characters, the true count
    virtual int pattern(std::size_t row) const = 0;               // 0-based pattern index
};

class ResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS  // reached through App; described for the QML tools
    // Number of rows; changes (with `revision`) whenever a new result replaces the old one.
    Q_PROPERTY(int count READ count NOTIFY result_changed) Q_PROPERTY(int revision READ revision NOTIFY result_changed)

        public : enum Role {
            keyword_role = Qt::UserRole + 1,
            length_role,
            pattern_role
        };

    explicit ResultsModel(QObject* parent = nullptr);

    // Replaces the whole result (null: no rows) with one reset notification.
    void set_rows(std::shared_ptr<const ResultRows> rows);
    const std::shared_ptr<const ResultRows>& rows() const { return rows_; }

    int count() const;
    int revision() const { return revision_; }

    // Direct row access for views that keep their own pool of row items. Out of range: "" / 0.
    Q_INVOKABLE QString keyword(int row) const;
    Q_INVOKABLE int length(int row) const;
    Q_INVOKABLE int pattern(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void result_changed();

private:
    bool in_range(int row) const;

    std::shared_ptr<const ResultRows> rows_;
    int revision_ = 0;
};

}  // namespace tvl
