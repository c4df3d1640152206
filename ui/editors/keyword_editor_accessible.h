// What assistive tools read and change in the keywords editor: Qt's interface of the item (its
// role, name, place in the tree) with the editor's text, caret, selection and edits added. Every
// text question is answered from the editor's line blocks, so a question about one word of a
// million-line group reads that word's line, never the whole text.
#pragma once

#include <QString>

namespace tvl {

// Above this many characters removed and inserted, a change is told to assistive tools by its
// first lines: the text goes over D-Bus in every event, and megabytes of it (a whole list deleted,
// undone or pasted) kept a screen reader busy for seconds. A reader that wants more reads it.
constexpr qsizetype told_text_limit = 64 * 1024;

// `text` (what a change removed or inserted) as assistive tools are told it, for a change of
// `change_size` characters in all: whole, or up to the last whole line in its first half-limit.
QString told_to_assistants(const QString& text, qsizetype change_size);

// Installs the factory that answers for keywords editors; once, however often it is called.
void install_keyword_editor_access();

}  // namespace tvl
