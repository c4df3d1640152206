#include "app/message_translator.h"

#include <string_view>

#include "core/translations.h"

namespace tvl {

QString MessageTranslator::translate(const char*, const char* source_text, const char*, int) const {
    if (source_text == nullptr) return {};
    const std::string_view text = tvl::tr(source_text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tvl
