// Draws one icon glyph from its SVG icon, tinted in one colour. Used by IconText where the
// icon font is missing; plain painting, so it works with the software renderer (no shaders).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace tvl {

class GlyphImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString glyph READ glyph WRITE set_glyph NOTIFY glyph_changed)
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
    // Side of the drawn square in logical pixels, centred in the item.
    Q_PROPERTY(qreal glyph_size READ glyph_size WRITE set_glyph_size NOTIFY glyph_size_changed)

public:
    explicit GlyphImage(QQuickItem* parent = nullptr);

    QString glyph() const { return glyph_; }
    void set_glyph(const QString& glyph);
    QColor color() const { return color_; }
    void set_color(const QColor& color);
    qreal glyph_size() const { return glyph_size_; }
    void set_glyph_size(qreal size);

    void paint(QPainter* painter) override;

signals:
    void glyph_changed();
    void color_changed();
    void glyph_size_changed();

private:
    QString glyph_;
    QColor color_ = Qt::black;
    qreal glyph_size_ = 14;
};

}  // namespace tvl
