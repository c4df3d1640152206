#include "app/message_translator.h"

#include <string_view>

#include "core/translations.h"

namespace tvl {

QString MessageTranslator::translate(const char*, const char* source_text, const char*, int) const {
    if (source_text == nullptr) return {};
    const std::string_view key(source_text);
    // Not one of ours (for example Qt's own "Cancel"): let Qt's translations answer.
    if (!has_translation(key)) return {};
    const std::string_view text = tvl::tr(key);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tvl
