/*
 * Rewrites a key's text under Control in two steps: the key's own letter may replace the text,
 * then a lone capital is lowered.
 */
#include "platform/window_backend/ctrl_letter_rule.h"

namespace tvl {
namespace {

bool has_non_ascii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 127) return true;
    return false;
}

}  // namespace

QString apply_ctrl_letter_rule(const QString& text, char16_t position_letter, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)) return text;
    QString out = text;
    // Text "с" (Cyrillic) with position_letter u'c' becomes Latin "c"; without a position letter
    // in a to z it stays.
    if ((out.isEmpty() || has_non_ascii(out)) && position_letter >= u'a' && position_letter <= u'z')
        out = QString(QChar(position_letter));
    if (!(modifiers & Qt::ShiftModifier) && out.size() == 1 && out.at(0) >= QLatin1Char('A') &&
        out.at(0) <= QLatin1Char('Z'))
        out = out.toLower();
    return out;
}

}  // namespace tvl
