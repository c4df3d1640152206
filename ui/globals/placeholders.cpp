/*
 * Converts QML values to strings and hands them in argument order to the shared
 * fill_placeholders().
 */
#include "ui/globals/placeholders.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "core/translations.h"

namespace tvl {

namespace {

QString filled(const QString& text, std::initializer_list<QVariant> values) {
    std::vector<std::string> args;
    args.reserve(values.size());
    // A value without a text form still adds an empty string, so the values after it keep their
    // positions.
    for (const QVariant& value : values) args.push_back(value.toString().toStdString());
    return QString::fromStdString(fill_placeholders(text.toStdString(), args));
}

}  // namespace

QString Placeholders::fill(const QString& text, const QVariant& value) const { return filled(text, {value}); }

QString Placeholders::fill(const QString& text, const QVariant& first, const QVariant& second) const {
    return filled(text, {first, second});
}

}  // namespace tvl
