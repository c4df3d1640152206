#include "core/translations.h"

#include <atomic>
#include <charconv>
#include <vector>

namespace tvl {
namespace {
std::atomic<Language> g_language{Language::korean};
}

Language current_language() { return g_language.load(std::memory_order_relaxed); }
void set_current_language(Language language) { g_language.store(language, std::memory_order_relaxed); }

// Temporary until the table lands: every text comes back unchanged.
std::string_view tr_in(Language, std::string_view korean) { return korean; }
std::string_view tr(std::string_view korean) { return tr_in(current_language(), korean); }

std::string fill_placeholders(std::string_view text, std::span<const std::string> args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            auto close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                auto inner = text.substr(i + 1, close - i - 1);
                if (inner.empty() && next < args.size()) {
                    out += args[next++];
                    i = close + 1;
                    continue;
                }
                std::size_t n = 0;
                auto [p, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), n);
                if (!inner.empty() && ec == std::errc{} && p == inner.data() + inner.size() && n < args.size()) {
                    out += args[n];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::string fill_placeholders(std::string_view text, std::initializer_list<std::string_view> args) {
    std::vector<std::string> v(args.begin(), args.end());
    return fill_placeholders(text, std::span<const std::string>(v));
}

}  // namespace tvl
