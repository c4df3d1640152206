/*
 * Rasterises an icon's SVG into an off-screen image, recolours it there and draws the result
 * centred in the item. The setters store a new value, notify and request a repaint; paint() then
 * turns the glyph into a resource path, fetches the cached renderer for that path and draws.
 * Nothing appears for a text that is no icon, a size of zero or less, or a file the renderer can't
 * load.
 */
#include "ui/globals/glyph_image.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

#include "ui/globals/icons.h"

namespace tvl {
namespace {

// One parsed renderer per icon file, shared by every instance on the UI thread.
QSvgRenderer* renderer_for(const QString& path) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(path);
    // A renderer that failed to load is cached as well, so its file is not parsed again and later
    // calls give null too.
    if (it == cache.end()) it = cache.insert(path, std::make_shared<QSvgRenderer>(path));
    return it.value()->isValid() ? it.value().get() : nullptr;
}

}  // namespace

GlyphImage::GlyphImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GlyphImage::set_glyph(const QString& glyph) {
    if (glyph == glyph_) return;
    glyph_ = glyph;
    emit glyph_changed();
    update();
}

void GlyphImage::set_color(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit color_changed();
    update();
}

void GlyphImage::set_glyph_size(qreal size) {
    if (qFuzzyCompare(size, glyph_size_)) return;
    glyph_size_ = size;
    emit glyph_size_changed();
    update();
}

void GlyphImage::paint(QPainter* painter) {
    const QString path = icon_svg_path(glyph_);
    if (path.isEmpty() || glyph_size_ <= 0) return;
    QSvgRenderer* renderer = renderer_for(path);
    if (renderer == nullptr) return;
    const qreal dpr = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    // Physical pixels, rounded up to cover the target: size 14 at ratio 1.25 is 17.5, so 18.
    const int side = std::max(1, static_cast<int>(std::ceil(glyph_size_ * dpr)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer->render(&p, QRectF(0, 0, side, side));
        // SourceIn keeps the alpha already drawn and takes the colour from the fill, so the SVG's
        // own colours are lost and only its shape counts.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color_);
    }
    image.setDevicePixelRatio(dpr);
    const QRectF target((width() - glyph_size_) / 2.0, (height() - glyph_size_) / 2.0, glyph_size_, glyph_size_);
    painter->drawImage(target, image);
}

}  // namespace tvl
