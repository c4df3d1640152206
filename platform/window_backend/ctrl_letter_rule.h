// The Ctrl+letter rule, which makes the window's shortcuts independent of the input method, the
// keyboard layout and Caps Lock: the shortcuts compare Latin letters, whatever the key typed.
#pragma once

#include <QString>
#include <Qt>

namespace tvl {

// The text a key stands for under Control: with Control held and Alt not, a letter key whose
// text is empty or not Latin (an input method, a non-Latin layout) gives the lower-case letter of
// its key, and a single capital letter (Caps Lock) gives its lower case unless Shift is held.
// Anything else is returned unchanged.
QString apply_ctrl_letter_rule(const QString& text, char16_t position_letter, Qt::KeyboardModifiers modifiers);

}  // namespace tvl
