// The window's colour table: a dark and a light value per colour, switched all at once by the
// StylePalette colour scheme; the six accents, the group and pattern palettes, the icon font,
// the UI text font and the font-size helper.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

#include "ui/globals/theme_colors.h"

class QQmlEngine;
class QJSEngine;

namespace tvl {

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY scheme_changed)
    // False while the scheme or accent is switching: colour animations stand still then.
    Q_PROPERTY(bool transitions READ transitions NOTIFY transitions_changed)
    Q_PROPERTY(int accent_index READ accent_index WRITE set_accent_index NOTIFY accent_index_changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY accent_changed)
    Q_PROPERTY(QColor accent_soft READ accent_soft NOTIFY accent_changed)
    Q_PROPERTY(QVariantList accent_choices_dark READ accent_choices_dark CONSTANT)
    Q_PROPERTY(QVariantList accent_choices_light READ accent_choices_light CONSTANT)
    // The six accents of the scheme in effect, for the accent swatches.
    Q_PROPERTY(QVariantList accent_choices READ accent_choices NOTIFY scheme_changed)
    Q_PROPERTY(QVariantList group_palette READ group_palette CONSTANT)
    Q_PROPERTY(QVariantList pattern_palette READ pattern_palette CONSTANT)

    Q_PROPERTY(QColor window_background READ window_background NOTIFY scheme_changed)
    Q_PROPERTY(QColor border READ border NOTIFY scheme_changed)
    Q_PROPERTY(QColor input_border READ input_border NOTIFY scheme_changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY scheme_changed)
    Q_PROPERTY(QColor text_strong READ text_strong NOTIFY scheme_changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY scheme_changed)
    Q_PROPERTY(QColor surface_sunken READ surface_sunken NOTIFY scheme_changed)
    Q_PROPERTY(QColor backdrop READ backdrop NOTIFY scheme_changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY scheme_changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY scheme_changed)
    Q_PROPERTY(QColor hover_subtle READ hover_subtle NOTIFY scheme_changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY scheme_changed)
    Q_PROPERTY(QColor text READ text NOTIFY scheme_changed)
    Q_PROPERTY(QColor text_muted READ text_muted NOTIFY scheme_changed)
    Q_PROPERTY(QColor text_faint READ text_faint NOTIFY scheme_changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY scheme_changed)

    // The icon font family; on machines without it the glyphs are drawn from SVG icons.
    Q_PROPERTY(QString icon_font READ icon_font WRITE set_icon_font NOTIFY icon_font_changed)
    Q_PROPERTY(bool icon_font_available READ icon_font_available NOTIFY icon_font_changed)
    // The family the controller asks for (MainWindow binds App.ui_font here) and the family
    // every text actually uses: "Pretendard Std" maps to the bundled "Pretendard", a missing
    // Japanese or Chinese system font to Noto Sans CJK.
    Q_PROPERTY(QString ui_font READ ui_font WRITE set_ui_font NOTIFY ui_font_changed)
    Q_PROPERTY(QString font_family READ font_family NOTIFY ui_font_changed)

public:
    static Theme& instance();
    static Theme* create(QQmlEngine*, QJSEngine*);

    bool dark() const;
    bool transitions() const { return transitions_; }
    int accent_index() const { return accent_index_; }
    void set_accent_index(int index);
    QColor accent() const;
    QColor accent_soft() const;
    QVariantList accent_choices_dark() const;
    QVariantList accent_choices_light() const;
    QVariantList accent_choices() const;
    QVariantList group_palette() const;
    QVariantList pattern_palette() const;

    QColor window_background() const;
    QColor border() const;
    QColor input_border() const;
    QColor danger() const;
    QColor text_strong() const;
    QColor surface() const;
    QColor surface_sunken() const;
    QColor backdrop() const;
    QColor shadow() const;
    QColor panel() const;
    QColor hover_subtle() const;
    QColor hover() const;
    QColor text() const;
    QColor text_muted() const;
    QColor text_faint() const;
    QColor warning() const;

    QString icon_font() const { return icon_font_; }
    void set_icon_font(const QString& family);
    bool icon_font_available() const { return icon_font_available_; }
    QString ui_font() const { return ui_font_; }
    void set_ui_font(const QString& family);
    QString font_family() const { return font_family_; }

    // The group palette colour of a group's colour number, the pattern palette colour of a
    // pattern's index (both taken modulo the palette, negatives included).
    Q_INVOKABLE QColor group_color(int i) const;
    Q_INVOKABLE QColor pattern_color(int i) const;
    // "darker by f": HSV value divided by 1 + f. "at alpha a": alpha replaced by a × 255.
    Q_INVOKABLE QColor darker(const QColor& color, double f) const { return darker_by(color, f); }
    Q_INVOKABLE QColor alpha(const QColor& color, double a) const { return with_alpha(color, a); }
    // Font sizes in logical pixels with a fraction (11.5, 12.5, 13.5): font.pixelSize is an
    // integer, so texts set font.pointSize: Theme.pt(12.5), converted with the screen's DPI.
    Q_INVOKABLE double pt(double px) const;

signals:
    void scheme_changed();
    void accent_index_changed();
    void accent_changed();
    void icon_font_changed();
    void ui_font_changed();
    void transitions_changed();

private:
    Theme();
    QColor pick(ColorPair pair) const;
    void switch_without_transitions(const std::function<void()>& emit_changes);
    bool transitions_ = true;

    int accent_index_ = 0;
    QString icon_font_ = QStringLiteral("Segoe Fluent Icons");
    bool icon_font_available_ = false;
    QString ui_font_ = QStringLiteral("Pretendard Std");
    QString font_family_;
};

}  // namespace tvl
