#include "ui/dialogs/maker_texts.h"

#include <string_view>

#include "core/maker.h"

namespace tvl {

namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

QString MakerTexts::site_url() { return text(maker::site_url); }
QString MakerTexts::program_page_url() { return text(maker::program_page_url); }
// The Korean forms are the keys the translation table knows these texts by.
QString MakerTexts::maker_line() { return text(maker::maker_line[0]); }
QString MakerTexts::site_link_label() { return text(maker::site_link_label[0]); }
QString MakerTexts::credit() { return text(maker::credit[0]); }

}  // namespace tvl
