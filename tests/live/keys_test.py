"""Keys on a real X server: shortcuts around popups and dialogs, held keys, keys inside text
inputs, input under a dialog, keyboard layouts and the key log."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402


class Base(live.LiveTestCase):
    def dedup(self):
        return self.s.find(name="No duplicates", role="check box").checked()

    def flips_dedup(self, *keys):
        """Presses the keys and reports whether "No duplicates" changed."""
        before = self.dedup()
        self.s.key(*keys)
        return bool(live.wait_until(lambda: self.dedup() != before, 1.5))

    def showing(self, name, role=None):
        return self.s.exists(name=name, role=role, where=lambda n: "showing" in n.states())

    def settings_open(self):
        return self.showing("Autosave", "check box")

    def open_example(self):
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.showing("City menu", "push button"), 5))
        time.sleep(0.5)

    def text_nodes(self):
        return self.s.all(role="text", where=lambda n: "showing" in n.states())

    def field(self, which):
        """A text input of the example's window: a keyword area, a one-line field or the search field."""
        nodes = self.text_nodes()
        if which == "keywords":
            return next(n for n in nodes if n.text().startswith("New York"))
        if which == "group name":
            return next(n for n in nodes if n.text() == "City")
        if which == "work name":
            return next(n for n in nodes if n.text() == live.EXAMPLE)
        if which == "prefix":
            label = self.s.find(name="Prefix", role="label")
            lx, ly, lw, lh = label.extents()
            return min((n for n in nodes if abs(n.extents()[1] - ly) < 10 and n.extents()[0] > lx),
                       key=lambda n: n.extents()[0])
        if which == "search":
            return max(nodes, key=lambda n: n.extents()[0])
        raise KeyError(which)


# Each popup: its opener's accessible name, an entry that shows only while it is open, and an
# entry that closes it without side effects worth checking (None: it has no such entry).
POPUPS = [
    ("group card menu", "City menu", "Rename", "Rename"),
    ("chip menu", "Pattern chip City", "Remove from pattern", "Move right"),
    ("insert popup", "Add to pattern 1", "Insert fixed text", "City"),
    ("copy menu", "Copy format", "Copy comma-separated", "Copy comma-separated"),
    ("save menu", "Export", "CSV file (.csv)", None),
    ("length panel", "Length", "No limit", "No limit"),
    ("word filter panel", "Include/Exclude", "Clear all", None),
]
CLOSERS = ["Escape", "click outside", "entry"]


class Popups(Base):
    def open_popup(self, opener, marker):
        self.s.click_node(self.s.find(name=opener))
        self.assertTrue(live.wait_until(lambda: self.showing(marker), 2), "%s did not open" % opener)

    def close_popup(self, how, entry):
        if how == "Escape":
            self.s.key("Escape")
        elif how == "click outside":
            self.s.click(1100, 600)
        else:
            self.s.click_node(self.s.find(name=entry, where=lambda n: "showing" in n.states()))

    def test_shortcuts_work_while_and_after_a_popup_is_open(self):
        self.open_example()
        for label, opener, marker, entry in POPUPS:
            for how in CLOSERS:
                if how == "entry" and entry is None:
                    continue
                with self.subTest(popup=label, closed_by=how):
                    self.open_popup(opener, marker)
                    focused = self.s.focused()
                    self.assertFalse(focused is not None and focused.role == "dialog",
                                     "opening the popup moved the focus into it")
                    self.assertTrue(self.flips_dedup("ctrl+d"), "Ctrl+D while open")
                    self.close_popup(how, entry)
                    if how == "entry" and label == "insert popup":
                        pass  # choosing an entry changes the pattern; the popup is gone either way
                    self.assertTrue(live.wait_until(lambda: not self.showing(marker), 2), "still open")
                    self.s.key("ctrl+comma")
                    self.assertTrue(live.wait_until(self.settings_open, 2), "Ctrl+, after closing")
                    self.s.key("Escape")
                    self.assertTrue(live.wait_until(lambda: not self.settings_open(), 2), "Escape")
                    self.assertTrue(self.flips_dedup("ctrl+d"), "Ctrl+D after closing")

    def test_escape_closes_the_dialog_before_the_menu(self):
        self.open_example()
        self.open_popup("Copy format", "Copy comma-separated")
        self.s.key("ctrl+comma")
        self.assertTrue(live.wait_until(self.settings_open, 2))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.settings_open(), 2))
        self.assertTrue(self.showing("Copy comma-separated"), "the first Escape closed the menu")
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.showing("Copy comma-separated"), 2))


class MenuKeys(Base):
    def test_arrows_and_return_choose_in_a_menu_without_focus(self):
        self.open_example()
        self.s.click_node(self.s.find(name="City menu", role="push button"))
        self.assertTrue(live.wait_until(lambda: self.showing("Rename"), 2))
        focused = self.s.focused()
        self.assertFalse(focused is not None and focused.role in ("dialog", "push button")
                         and focused.name not in ("City menu",), "the menu took the focus")
        # Optional group, Rename, ...: the second row renames the group.
        self.s.key("Down", "Down", "Return")
        self.assertTrue(live.wait_until(lambda: not self.showing("Rename"), 2))
        self.assertTrue(live.wait_until(lambda: self.field("group name").focused(), 2),
                        "Return on the keyboard's row did not rename")

    def test_up_wraps_and_escape_closes_without_choosing(self):
        self.open_example()
        self.s.click_node(self.s.find(name="Copy format"))
        self.assertTrue(live.wait_until(lambda: self.showing("Copy comma-separated"), 2))
        self.s.key("Up", "Escape")
        self.assertTrue(live.wait_until(lambda: not self.showing("Copy comma-separated"), 2))
        self.assertTrue(self.flips_dedup("ctrl+d"))


class HeldKeys(Base):
    def group_count(self):
        return len(self.s.all(role="push button", where=lambda n: n.name.endswith(" menu")))

    def test_held_new_work_keeps_the_example_for_undo(self):
        self.open_example()
        self.s.hold("ctrl+n", 1.2)
        self.assertBecomes(lambda: self.showing("City menu", "push button"), False)
        self.s.click_node(self.s.find(name="Undo"))
        self.assertTrue(live.wait_until(lambda: self.showing("City menu", "push button"), 3),
                        "undo after a held Ctrl+N did not bring the example back")

    def test_held_paste_table_adds_once(self):
        self.open_example()
        self.s.key("ctrl+shift+c")
        before = self.group_count()
        self.s.hold("ctrl+shift+v", 1.2)
        self.assertTrue(self.s.keys_taken())  # every repeat of the held keys
        self.assertBecomes(self.group_count, before + 1)

    def test_held_settings_key_opens_once_and_escape_closes(self):
        self.s.hold("ctrl+comma", 1.0)
        self.assertTrue(live.wait_until(self.settings_open, 2))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.settings_open(), 2))


# The inputs in which every shortcut must act as a shortcut.
INPUTS = ["keywords", "group name", "prefix", "search", "work name"]


class ShortcutsInInputs(Base):
    def focus_field(self, which):
        node = self.field(which)
        self.s.click_node(node)
        self.s.key("ctrl+End" if which == "keywords" else "End")
        return node

    def test_ctrl_d_flips_no_duplicates_and_keeps_the_text(self):
        self.open_example()
        for which in INPUTS:
            with self.subTest(input=which):
                node = self.focus_field(which)
                self.s.key("Home")
                before = node.text()
                self.assertTrue(self.flips_dedup("ctrl+d"))
                self.assertEqual(node.text(), before)

    def test_menu_key_and_shift_f10_open_the_text_menu(self):
        self.open_example()
        for which in INPUTS:
            for keys in ("Menu", "shift+F10"):
                with self.subTest(input=which, keys=keys):
                    node = self.focus_field(which)
                    before = node.text()
                    self.s.key(keys)
                    self.assertTrue(live.wait_until(self.s.other_windows, 5), "no menu opened")
                    self.s.key("Escape")
                    self.assertTrue(live.wait_until(lambda: not self.s.other_windows(), 5), "the menu stayed open")
                    self.s.focus_window()
                    self.assertEqual(node.text(), before)

    def test_table_keys_leave_the_text_alone(self):
        # Keys whose effect stays inside the window; each must leave the input's text unchanged.
        cases = [("ctrl+d", None), ("ctrl+shift+d", None), ("ctrl+Return", None), ("F5", None),
                 ("ctrl+shift+c", None), ("ctrl+comma", "settings"), ("ctrl+f", "search")]
        self.open_example()
        for which in INPUTS:
            for keys, effect in cases:
                with self.subTest(input=which, keys=keys):
                    node = self.focus_field(which)
                    self.s.key("Home")
                    before = node.text()
                    self.s.key(keys)
                    self.assertTrue(self.s.keys_taken())
                    self.assertEqual(node.text(), before)
                    if effect == "settings":
                        self.assertTrue(live.wait_until(self.settings_open, 2))
                        self.s.key("Escape")
                        self.assertTrue(live.wait_until(lambda: not self.settings_open(), 2))
                    if effect == "search":
                        self.assertTrue(live.wait_until(lambda: self.field("search").focused(), 2))


class DialogBlocksInput(Base):
    def test_settings_dialog_keeps_keys_and_clicks_from_the_window(self):
        self.open_example()
        area = self.field("keywords")
        self.s.click_node(area)
        before = area.text()
        self.s.key("ctrl+comma")
        self.assertTrue(live.wait_until(self.settings_open, 2))
        self.s.type("xyz")
        self.s.key("Tab", "Return", "space", "BackSpace", "Delete")
        windows = self.s.other_windows()
        x, y = area.center()
        self.s.click(x, y + 100, button=3)
        self.assertEqual(self.s.other_windows(), windows, "a context menu opened under the dialog")
        self.s.key("ctrl+v")
        self.assertTrue(self.s.keys_taken())
        self.assertTrue(self.settings_open())
        # Read from the node found before: under the backdrop it no longer reads as showing.
        self.assertEqual(area.text(), before)
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.settings_open(), 2))

    def test_example_picker_keeps_keys_from_the_toolbar(self):
        self.s.click_node(self.s.find(name="Examples", role="push button"))
        self.assertTrue(live.wait_until(lambda: self.showing("Close", "push button"), 2))
        for _ in range(6):
            self.s.key("Tab")
            self.s.key("space")
        self.s.key("Return")
        self.assertTrue(self.s.keys_taken())
        self.assertFalse(self.settings_open())
        self.assertEqual(self.s.other_windows(), [])
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.showing("Close", "push button"), 2))


class Layouts(Base):
    def tearDown(self):
        self.s.setxkbmap("us")
        super().tearDown()

    def test_cyrillic_layout_reaches_the_shortcuts(self):
        self.open_example()
        self.s.setxkbmap("ru")
        self.assertTrue(self.flips_dedup("ctrl+Cyrillic_ve"), "Ctrl+в")
        self.s.key("ctrl+Cyrillic_yeru")
        self.assertTrue(live.wait_until(lambda: self.s.other_windows(), 3), "Ctrl+ы opened no export dialog")
        self.s.key("Escape")
        live.wait_until(lambda: not self.s.other_windows(), 3)

    def test_ctrl_alt_letter_reaches_no_shortcut(self):
        self.open_example()
        self.assertFalse(self.flips_dedup("ctrl+alt+d"))
        self.s.key("ctrl+alt+s")
        self.assertTrue(self.s.keys_taken())
        self.assertEqual(self.s.other_windows(), [])

    def test_key_log_forms(self):
        self.s.clear_keylog()
        # Caps Lock with Shift types a small letter, but under Control the capital stays; a key
        # whose text is a control character that no letter explains logs that character.
        self.s.key("ctrl+d", "Escape", "F5", "Return", "Caps_Lock", "ctrl+shift+a", "Caps_Lock",
                   "ctrl+alt+s", "Linefeed")
        self.s.setxkbmap("ru")
        self.s.key("ctrl+Cyrillic_ve")
        expected = ['physical=Code(KeyD)', 'logical=Named(Escape)', '-> "\\u{1b}"', '-> "\\u{f708}"',
                    '-> "\\n"', 'logical=Named(Control)', 'logical=Character("в")', 'text="в" -> "d"',
                    'physical=Code(KeyA) text="\\u{1}" -> "A"', 'physical=Code(KeyS) text="\\u{13}" -> "\\u{13}"',
                    'text="\\n" -> "\\n"']
        live.wait_until(lambda: all(e in "\n".join(self.s.keylog()) for e in expected), 10)
        log = "\n".join(self.s.keylog())
        for e in expected:
            self.assertIn(e, log)

    def test_dead_keys_and_the_letters_they_accent_are_logged(self):
        self.open_example()
        search = self.field("search")
        self.s.click_node(search)
        self.s.setxkbmap("us", "intl")
        self.s.clear_keylog()
        self.s.key("dead_acute", "e")
        self.assertTrue(live.wait_until(lambda: search.text() == "\u00e9", 10), search.text())
        expected = ['Pressed logical=Dead("\u00b4") physical=Code(Quote) text=absent -> ""',
                    'Released logical=Dead("\u00b4") physical=Code(Quote)',
                    'Pressed logical=Character("\u00e9") physical=Code(KeyE) text="\u00e9" -> "\u00e9"',
                    'Released logical=Character("e") physical=Code(KeyE)']
        live.wait_until(lambda: len(self.s.keylog()) >= 4, 10)
        log = self.s.keylog()
        for line, start in zip(log, expected):
            self.assertTrue(line.startswith(start), log)
        self.assertEqual(len(log), 4, log)


class Shortcuts(Base):
    def test_ctrl_d_flips_no_duplicates_from_the_window(self):
        self.assertTrue(self.flips_dedup("ctrl+d"))
        self.assertTrue(self.flips_dedup("ctrl+d"))


if __name__ == "__main__":
    live.main()
