/*
 * Stateless colour arithmetic in which an empty palette, an outside index or a non-finite number
 * still gives a defined colour.
 */
#include "ui/globals/theme_colors.h"

#include <algorithm>
#include <cmath>

namespace tvl {

QColor palette_color(std::span<const QRgb> palette, int i) {
    if (palette.empty()) return QColor(0, 0, 0, 0);
    const long long n = static_cast<long long>(palette.size());
    long long r = static_cast<long long>(i) % n;
    // The remainder takes the sign of i: -3 % 10 is -3, and adding 10 gives 7.
    if (r < 0) r += n;
    return QColor::fromRgba(palette[static_cast<std::size_t>(r)]);
}

QColor list_color(std::span<const QRgb> list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return QColor(0, 0, 0, 0);
    return QColor::fromRgba(list[static_cast<std::size_t>(index)]);
}

QColor with_alpha(const QColor& color, double fraction) {
    if (!std::isfinite(fraction)) fraction = 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const double scaled = fraction * 255.0;
    // For 0.5 the scaled value is 127.5; less 0.5 it is exactly 127, which ceil leaves alone.
    const int alpha = static_cast<int>(std::ceil(scaled - 0.5));  // a half rounds down
    QColor out = color.toRgb();
    out.setAlpha(std::clamp(alpha, 0, 255));
    return out;
}

QColor darker_by(const QColor& color, double f) {
    // At -1 the divisor 1 + f would be zero, and below that negative.
    if (!std::isfinite(f) || f <= -1.0) return color;
    const QColor hsv = color.toHsv();
    float h = 0, s = 0, v = 0, a = 0;
    hsv.getHsvF(&h, &s, &v, &a);
    // With f = 0.25 a value of 1.0 becomes 0.8; a negative f brightens, capped at 1.
    return QColor::fromHsvF(h, s, static_cast<float>(std::clamp(v / (1.0 + f), 0.0, 1.0)), a).toRgb();
}

}  // namespace tvl
