// The colour arithmetic of the theme: palette look-ups and the two colour operations the
// components use (darker by a fraction, a replaced alpha).
#pragma once

#include <QColor>
#include <QRgb>
#include <span>

namespace tvl {

// A themed colour: one value for the dark scheme, one for the light (0xAARRGGBB).
struct ColorPair {
    QRgb dark;
    QRgb light;
};

// Element i mod n of a palette (i mod n always 0..n-1, also for negative i); an empty palette
// gives fully transparent black.
QColor palette_color(std::span<const QRgb> palette, int i);

// Element `index` of a list; an index outside it gives fully transparent black.
QColor list_color(std::span<const QRgb> list, int index);

// The colour with its alpha replaced by a fraction (clamped to 0..1) of 255, rounded to the
// nearest byte with an exact half rounding down: 0.18 gives 46, 0.09 gives 23.
QColor with_alpha(const QColor& color, double fraction);

// The colour with its HSV value divided by 1 + f; alpha kept.
QColor darker_by(const QColor& color, double f);

}  // namespace tvl
