// Drops the second copy of a composition that an input method sends after Qt has already placed
// the first. When asked to commit (a press in the editor, a focus change), Qt's ibus plugin hands
// the preedit to the focused item itself and then resets the input context; ibus answers the
// reset by committing the same preedit again, to whatever has the focus by the time it arrives:
// the same editor after its caret moved, or another one. With ibus-hangul every click during a
// syllable stored it twice.
//
// An editor that has just committed its composition this way calls expect_echo(text). The next
// input method event that reaches any item of the application is then dropped if it commits
// exactly that text and nothing else; any other input method event (a preedit, another commit)
// or a key press ends the wait, since the input method sends its copy before it answers any
// later key.
#pragma once

#include <QString>

namespace tvl {

void expect_input_method_echo(const QString& committed);

}  // namespace tvl
