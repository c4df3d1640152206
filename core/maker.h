// The program's maker and its web addresses, kept in one place. The about dialog's texts that name
// the maker are built from these constants, so changing the domain here changes every text.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace tvl::maker {

inline constexpr std::string_view name = "Ornsby";
inline constexpr std::string_view domain = "ornsby.example";
inline constexpr std::string_view site_url = "https://ornsby.example/";
inline constexpr std::string_view program_page_url = "https://ornsby.example/tavolin/";
inline constexpr std::string_view copyright_years = "2024–2026";

namespace detail {

// Compile-time concatenation of string constants, so that the texts below stay constant data
// and still follow the constants above.
template <const std::string_view&... Parts>
inline constexpr auto joined_chars = [] {
    std::array<char, (Parts.size() + ...)> out{};
    auto at = out.begin();
    ((at = std::copy(Parts.begin(), Parts.end(), at)), ...);
    return out;
}();

template <const std::string_view&... Parts>
inline constexpr std::string_view joined{joined_chars<Parts...>.data(), joined_chars<Parts...>.size()};

inline constexpr std::string_view space = " ";
inline constexpr std::string_view open_paren = " (";
inline constexpr std::string_view close_paren = ")";
inline constexpr std::string_view blog_ko = " 블로그";
inline constexpr std::string_view visit_en = "Visit ";
inline constexpr std::string_view open_ja = " を開く";
inline constexpr std::string_view visit_zh = "访问 ";
inline constexpr std::string_view font_ko = "글꼴 Pretendard (SIL OFL 1.1)\n© ";
inline constexpr std::string_view font_en = "Font: Pretendard (SIL OFL 1.1)\n© ";
inline constexpr std::string_view font_ja = "フォント: Pretendard (SIL OFL 1.1)\n© ";
inline constexpr std::string_view font_zh = "字体: Pretendard (SIL OFL 1.1)\n© ";
inline constexpr std::string_view rights_ko = ". 모든 권리 보유.";
inline constexpr std::string_view rights_en = ". All rights reserved.";
inline constexpr std::string_view rights_ja = ". 無断転載を禁じます。";
inline constexpr std::string_view rights_zh = ". 保留所有权利。";

}  // namespace detail

// The about dialog's maker texts in the order Korean, English, Japanese, Chinese; the Korean form
// is the message key that `tr` translates.
using Texts = std::array<std::string_view, 4>;

// The line under "Developed & published by".
inline constexpr Texts maker_line = {detail::joined<name, detail::open_paren, domain, detail::close_paren>, domain,
                                     domain, domain};

// The label of the link to the maker's web site.
inline constexpr Texts site_link_label = {
    detail::joined<name, detail::blog_ko>,
    detail::joined<detail::visit_en, domain>,
    detail::joined<domain, detail::open_ja>,
    detail::joined<detail::visit_zh, domain>,
};

// The font credit and the maker's rights notice, two lines.
inline constexpr Texts credit = {
    detail::joined<detail::font_ko, copyright_years, detail::space, name, detail::rights_ko>,
    detail::joined<detail::font_en, copyright_years, detail::space, name, detail::rights_en>,
    detail::joined<detail::font_ja, copyright_years, detail::space, name, detail::rights_ja>,
    detail::joined<detail::font_zh, copyright_years, detail::space, name, detail::rights_zh>,
};

}  // namespace tvl::maker
