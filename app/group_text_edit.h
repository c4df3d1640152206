// An edit typed into a group's keywords, as it travels from the keywords editor to the work.
#pragma once

#include <QString>

namespace tvl {

// `removed` characters at `position` replaced by `inserted`, with the same place and length in
// bytes of the UTF-8 text the work keeps, so that the edit is applied without reading the rest.
struct GroupTextEdit {
    int position = 0;
    int removed = 0;
    QString inserted;
    int utf8_position = 0;
    int utf8_removed = 0;
};

}  // namespace tvl
