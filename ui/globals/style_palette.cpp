/*
 * Holds the colour scheme in one process-wide object and builds a matching QPalette for Qt's
 * standard widgets. set_color_scheme() stores the value, then sets the application palette, and
 * emits the change signal last, so listeners such as Theme already find the new scheme in place.
 * C++ code reaches the object through instance() and the QML engine through create(), which
 * returns the same pointer.
 */
#include "ui/globals/style_palette.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

namespace tvl {
namespace {

QPalette palette_for(bool dark) {
    // The same pairs as Theme, so standard widgets and our own components agree.
    const QColor window = dark ? QColor(0x16, 0x17, 0x19) : QColor(0xF3, 0xF4, 0xF7);
    const QColor base = dark ? QColor(0x1F, 0x20, 0x23) : QColor(0xFF, 0xFF, 0xFF);
    const QColor text = dark ? QColor(0xED, 0xEE, 0xF0) : QColor(0x14, 0x17, 0x1C);
    const QColor muted = dark ? QColor(0x82, 0x86, 0x8F) : QColor(0x8A, 0x91, 0x9D);
    const QColor button = dark ? QColor(0x27, 0x29, 0x2D) : QColor(0xF3, 0xF5, 0xF8);
    const QColor highlight = dark ? QColor(0x7D, 0x95, 0xFF) : QColor(0x3D, 0x63, 0xF5);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, button);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    // The calls above set a role in all colour groups at once, so the disabled colours must come
    // after them or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, muted);
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    return p;
}

}  // namespace

StylePalette& StylePalette::instance() {
    static StylePalette* palette = new StylePalette;  // lives as long as the process
    return *palette;
}

StylePalette* StylePalette::create(QQmlEngine*, QJSEngine*) {
    StylePalette* palette = &instance();
    // Without this the engine would own the object and delete it at shutdown, while the static
    // pointer still refers to it.
    QJSEngine::setObjectOwnership(palette, QJSEngine::CppOwnership);
    return palette;
}

void StylePalette::set_color_scheme(int scheme) {
    if (scheme == color_scheme_) return;
    color_scheme_ = scheme;
    // The palette belongs to QGuiApplication; under a plain QCoreApplication, or before one
    // exists, the scheme is still stored and announced.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setPalette(palette_for(scheme == dark));
    emit color_scheme_changed();
}

}  // namespace tvl
