// The X11 primary selection as the keywords editor offers it: every selection the user makes is
// offered, and a selection can be the whole of a million lines, so the text is joined only when
// another program (or a middle click) asks for it.
#pragma once

#include <QMimeData>
#include <QString>
#include <vector>

namespace tvl {

class SelectionOnRequest : public QMimeData {
    Q_OBJECT
public:
    // The text is `length` characters from `skip` in the pieces joined; the pieces are shared
    // with the editor's text as it was, so later edits do not change what is offered.
    SelectionOnRequest(std::vector<QString> pieces, qsizetype skip, qsizetype length);

    QStringList formats() const override;
    bool hasFormat(const QString& mime_type) const override;
    // Whether the text was joined (asked for) yet.
    bool joined() const { return joined_; }

protected:
    QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

private:
    mutable std::vector<QString> pieces_;  // let go once joined
    qsizetype skip_ = 0;
    qsizetype length_ = 0;
    mutable QString text_;
    mutable bool joined_ = false;
};

}  // namespace tvl
