#include "ui/globals/placeholders.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/display_format.h"
#include "core/translations.h"

namespace tvl {

namespace {

QString filled(const QString& text, std::initializer_list<QVariant> values) {
    std::vector<std::string> args;
    args.reserve(values.size());
    for (const QVariant& value : values) args.push_back(value.toString().toStdString());
    return QString::fromStdString(fill_placeholders(text.toStdString(), args));
}

}  // namespace

QString Placeholders::fill(const QString& text, const QVariant& value) const { return filled(text, {value}); }

QString Placeholders::fill(const QString& text, const QVariant& first, const QVariant& second) const {
    return filled(text, {first, second});
}

QString Placeholders::count(double value) const {
    const bool negative = value < 0;
    const double whole = negative ? -value : value;
    const std::string digits = format_count(static_cast<std::uint64_t>(whole));
    return QString::fromStdString(negative ? "-" + digits : digits);
}

}  // namespace tvl
