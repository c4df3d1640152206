/*
 * Serves the window's colours and fonts to QML from one process-wide object. A colour getter asks
 * StylePalette for the scheme on each call and picks the dark or light value, so no resolved
 * colour is stored here. Scheme changes arrive as StylePalette's signal and accent changes through
 * set_accent_index(); both notify through switch_without_transitions(), which makes bindings read
 * the new colours while transitions is false. Fonts are looked up in the constructor and again in
 * create(), once the bundled fonts are registered.
 */
#include "ui/globals/theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>
#include <QScreen>
#include <QTimer>
#include <array>

#include "ui/globals/bundled_fonts.h"
#include "ui/globals/style_palette.h"

namespace tvl {
namespace {

// One accent index reads either list, so both must keep the same order for a chosen accent to
// survive a scheme change.
constexpr std::array<QRgb, 6> kAccentDark = {0xFF7D95FF, 0xFF3ECF8E, 0xFFA78BFA, 0xFFFF9A52, 0xFFFF6B78, 0xFF3CCAD4};
constexpr std::array<QRgb, 6> kAccentLight = {0xFF3D63F5, 0xFF0E9A65, 0xFF7246F0, 0xFFDD6418, 0xFFD7303F, 0xFF0A929F};
constexpr std::array<QRgb, 10> kGroupPalette = {0xFFF2793C, 0xFF12B386, 0xFF8B5CF6, 0xFF3B82F6, 0xFFEC4899,
                                                0xFFDDA000, 0xFF06AECF, 0xFF6BA414, 0xFFE5484D, 0xFF7C8AA0};
constexpr std::array<QRgb, 8> kPatternPalette = {0xFF3D63F5, 0xFFE84E8A, 0xFF12A07C, 0xFFE2861A,
                                                 0xFF8B5CF6, 0xFF0EA5C6, 0xFFC2410C, 0xFF64748B};

constexpr ColorPair kWindowBackground{0xFF161719, 0xFFF3F4F7};
constexpr ColorPair kBorder{0xFF34363B, 0xFFE2E5EA};
constexpr ColorPair kInputBorder{0xFF4A4D54, 0xFFC9CED7};
constexpr ColorPair kDanger{0xFFFF6B78, 0xFFD63445};
constexpr ColorPair kTextStrong{0xFFECEEF2, 0xFF1B1E24};
constexpr ColorPair kSurface{0xFF14171C, 0xFFFFFFFF};
constexpr ColorPair kSurfaceSunken{0xFF0E1014, 0xFFFFFFFF};
// The leading byte is the alpha: 0xA6 is 166 of 255, about 65% cover in dark, and 0x59 is 89,
// about 35% in light.
constexpr ColorPair kBackdrop{0xA6000000, 0x590F172A};
constexpr ColorPair kShadow{0x80000000, 0x1F0F172A};
constexpr ColorPair kPanel{0xFF1F2023, 0xFFFFFFFF};
constexpr ColorPair kHoverSubtle{0xFF27292D, 0xFFF3F5F8};
constexpr ColorPair kHover{0xFF303237, 0xFFEAEDF2};
constexpr ColorPair kText{0xFFEDEEF0, 0xFF14171C};
constexpr ColorPair kTextMuted{0xFFB0B4BC, 0xFF586170};
constexpr ColorPair kTextFaint{0xFF82868F, 0xFF8A919D};
constexpr ColorPair kWarning{0xFFF5B544, 0xFFB4730F};

template <std::size_t N>
QVariantList to_list(const std::array<QRgb, N>& colors) {
    QVariantList list;
    for (QRgb c : colors) list.append(QColor::fromRgba(c));
    return list;
}

}  // namespace

Theme::Theme() {
    connect(&StylePalette::instance(), &StylePalette::color_scheme_changed, this, [this] {
        switch_without_transitions([this] {
            emit scheme_changed();
            // The accents depend on the scheme too, but their properties notify through
            // accent_changed alone, so scheme_changed would leave their bindings stale.
            emit accent_changed();
        });
    });
    // Passing the stored default checks whether that family exists; the flag starts false, so a
    // missing font changes nothing.
    set_icon_font(icon_font_);
    // Set directly rather than through set_ui_font(), as nothing can be connected to this object's
    // signals yet.
    font_family_ = resolve_ui_font_family(ui_font_);
}

// The colours' own transitions are for a control changing state; a new scheme or accent takes
// effect in the very next frame everywhere at once, so nothing shows a blend of the old colours
// (the first frame of a dark window included).
void Theme::switch_without_transitions(const std::function<void()>& emit_changes) {
    transitions_ = false;
    emit transitions_changed();
    emit_changes();
    // A zero timer fires only once control is back in the event loop, so the flag stays false
    // through all the notifications above. If two switches come before it fires, the first timer
    // restores the flag and the second finds it set and returns.
    QTimer::singleShot(0, this, [this] {
        if (transitions_) return;
        transitions_ = true;
        emit transitions_changed();
    });
}

Theme& Theme::instance() {
    static Theme* theme = new Theme;  // lives as long as the process
    return *theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    // Fonts must be known before the first text is laid out; start-up normally did it already.
    register_ui_fonts();
    Theme* theme = &instance();
    // The name is unchanged, but set_ui_font() compares the resolved family as well, so it updates
    // and notifies if registration altered the result.
    theme->set_ui_font(theme->ui_font_);  // re-resolve now that the fonts are registered
    // The static pointer in instance() outlives the engine, so the engine must not delete the
    // object.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

bool Theme::dark() const { return StylePalette::instance().color_scheme() == StylePalette::dark; }

// fromRgba() keeps the alpha byte, which the backdrop and shadow rely on; constructing QColor from
// a QRgb would make them opaque.
QColor Theme::pick(ColorPair pair) const { return QColor::fromRgba(dark() ? pair.dark : pair.light); }

void Theme::set_accent_index(int index) {
    if (index == accent_index_) return;
    // The index is stored unchecked; for one outside 0..5 accent() gives transparent black.
    accent_index_ = index;
    switch_without_transitions([this] {
        emit accent_index_changed();
        emit accent_changed();
    });
}

QColor Theme::accent() const {
    return dark() ? list_color(kAccentDark, accent_index_) : list_color(kAccentLight, accent_index_);
}

QColor Theme::accent_soft() const { return with_alpha(accent(), dark() ? 0.18 : 0.09); }

QVariantList Theme::accent_choices_dark() const { return to_list(kAccentDark); }
QVariantList Theme::accent_choices_light() const { return to_list(kAccentLight); }
QVariantList Theme::accent_choices() const { return dark() ? to_list(kAccentDark) : to_list(kAccentLight); }
QVariantList Theme::group_palette() const { return to_list(kGroupPalette); }
QVariantList Theme::pattern_palette() const { return to_list(kPatternPalette); }

QColor Theme::window_background() const { return pick(kWindowBackground); }
QColor Theme::border() const { return pick(kBorder); }
QColor Theme::input_border() const { return pick(kInputBorder); }
QColor Theme::danger() const { return pick(kDanger); }
QColor Theme::text_strong() const { return pick(kTextStrong); }
QColor Theme::surface() const { return pick(kSurface); }
QColor Theme::surface_sunken() const { return pick(kSurfaceSunken); }
QColor Theme::backdrop() const { return pick(kBackdrop); }
QColor Theme::shadow() const { return pick(kShadow); }
QColor Theme::panel() const { return pick(kPanel); }
QColor Theme::hover_subtle() const { return pick(kHoverSubtle); }
QColor Theme::hover() const { return pick(kHover); }
QColor Theme::text() const { return pick(kText); }
QColor Theme::text_muted() const { return pick(kTextMuted); }
QColor Theme::text_faint() const { return pick(kTextFaint); }
QColor Theme::warning() const { return pick(kWarning); }

void Theme::set_icon_font(const QString& family) {
    const bool available =
        !family.isEmpty() && QGuiApplication::instance() != nullptr && QFontDatabase::hasFamily(family);
    // Comparing the flag too lets a repeated call with the same name notice that the family has
    // since become available or gone.
    if (family == icon_font_ && available == icon_font_available_) return;
    icon_font_ = family;
    icon_font_available_ = available;
    emit icon_font_changed();
}

void Theme::set_ui_font(const QString& family) {
    const QString resolved = resolve_ui_font_family(family);
    if (family == ui_font_ && resolved == font_family_) return;
    ui_font_ = family;
    font_family_ = resolved;
    emit ui_font_changed();
}

QColor Theme::group_color(int i) const { return palette_color(kGroupPalette, i); }
QColor Theme::pattern_color(int i) const { return palette_color(kPatternPalette, i); }

double Theme::pt(double px) const {
    // Used when there is no primary screen or it reports 1 dpi or less, which also keeps the
    // divisor away from zero. A point is 1/72 inch, so 12.5 px at 96 dpi gives 12.5 × 72 / 96 =
    // 9.375 pt.
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double logical = screen->logicalDotsPerInchY();
        if (logical > 1.0) dpi = logical;
    }
    return px * 72.0 / dpi;
}

}  // namespace tvl
