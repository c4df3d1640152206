// What assistive tools read and change in the keywords editor: Qt's interface of the item (its
// role, name, place in the tree) with the editor's text, caret, selection and edits added. Every
// text question is answered from the editor's line blocks, so a question about one word of a
// million-line group reads that word's line, never the whole text.
#pragma once

namespace tvl {

// Installs the factory that answers for keywords editors; once, however often it is called.
void install_keyword_editor_access();

}  // namespace tvl
