"""The group cards' keywords editor used as people use it, on a real X server: from the keyboard
(held keys, undo, the window's shortcuts), through a screen reader's AT-SPI calls and events, with
the mouse and the right-click menu, in Korean, Japanese, Chinese and a Russian layout, and with a
group of 100,000 lines that is edited and saved."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402


class Base(live.LiveTestCase):
    def setUp(self):
        super().setUp()
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="City menu", role="push button"), 5))
        time.sleep(0.5)

    def areas(self):
        """The keyword editors of the group cards, left to right."""
        nodes = [n for n in self.s.all(role="text", where=lambda n: "showing" in n.states()) if n.extents()[3] > 100]
        return sorted(nodes, key=lambda n: n.extents()[0])

    def cities(self):
        area = self.areas()[0]
        self.assertBecomes(area.text, live.CITIES)
        return area, area.acc.queryText()

    def counts(self):
        """The keyword counts shown on the cards, without their thousands separators."""
        names = (n.name.replace(",", "") for n in self.s.all(role="label") if n.name)
        return [name for name in names if name.isdigit()][:3]

    def combinations(self):
        label = next(n.name for n in self.s.all(role="label") if n.name and "combinations" in n.name)
        return label.split("combinations ")[1].split(" ")[0]

    def dedup(self):
        return self.s.find(name="No duplicates", role="check box").checked()

    @staticmethod
    def selection(text):
        return tuple(text.getSelection(0)) if text.getNSelections() else None


class Keyboard(Base):
    def test_typing_held_keys_undo_and_the_window_shortcuts(self):
        area, text = self.cities()
        self.s.click_node(area)
        self.s.key("ctrl+End", "Return")
        self.s.type("Miami")
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "9", 2), self.counts())
        self.assertTrue(live.wait_until(lambda: self.combinations() == "270", 2))
        # A held Backspace repeats and its run undoes as one step; redo brings it back.
        self.s.hold("BackSpace", 1.5)
        self.assertTrue(self.s.keys_taken())  # every repeat of the held key
        shortened = area.text()
        self.assertLess(len(shortened), len(live.CITIES + "\nMiami") - 2)
        self.s.key("ctrl+z")
        self.assertBecomes(area.text, live.CITIES + "\nMiami")
        self.s.key("ctrl+shift+z")
        self.assertBecomes(area.text, shortened)
        self.s.key("ctrl+z", "ctrl+z", "ctrl+z")
        self.assertBecomes(area.text, live.CITIES)
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "8", 2))
        # Word and line keys.
        self.s.key("ctrl+Home", "ctrl+Right", "shift+End")
        self.assertBecomes(lambda: self.selection(text), (4, 8))
        self.s.key("ctrl+BackSpace")
        self.assertBecomes(lambda: area.text()[:6], "New \nL")
        self.s.key("ctrl+z", "ctrl+a")
        self.assertBecomes(lambda: self.selection(text), (0, len(live.CITIES)))
        # The window's shortcuts still reach it; the text stays as it was.
        before = self.dedup()
        self.s.key("ctrl+d")
        self.assertTrue(live.wait_until(lambda: self.dedup() != before, 2))
        self.assertEqual(area.text(), live.CITIES)
        # Tab leaves the area without typing a TAB; Shift+Tab comes back.
        self.s.key("Tab")
        self.assertBecomes(area.focused, False)
        self.s.key("shift+Tab")
        self.assertTrue(live.wait_until(area.focused, 2))
        self.assertEqual(area.text(), live.CITIES)

    def test_ctrl_z_takes_back_a_pasted_table(self):
        # The results copied as a table (keyword, length, pattern) and pasted into the cities:
        # the columns fill the card and two new groups; Ctrl+Z takes the whole split back.
        area, _ = self.cities()
        self.s.click_node(self.s.find(name="Copy format"))
        self.s.click_node(self.s.find(name="Copy as Excel table"))
        self.s.click_node(area)
        self.s.key("ctrl+End", "Return")
        self.assertEqual(self.group_count(), 3)
        self.s.key("ctrl+v")
        self.assertTrue(live.wait_until(lambda: self.group_count() == 5, 5), self.group_count())
        self.assertTrue(live.wait_until(lambda: self.areas()[0].focused(), 3), "the pasted card lost the keyboard")
        self.assertBecomes(lambda: self.areas()[0].text()[:len(live.CITIES) + 9], live.CITIES + "\nKeyword\n")
        self.s.key("ctrl+z")
        self.assertTrue(live.wait_until(lambda: self.group_count() == 3, 5), self.group_count())
        self.assertTrue(live.wait_until(lambda: self.areas()[0].text() == live.CITIES + "\n", 3))
        self.assertTrue(live.wait_until(lambda: self.areas()[0].focused(), 3), "the card lost the keyboard")
        # Nothing to redo; typing goes on in the card and reaches the counts.
        self.s.key("ctrl+shift+z", "ctrl+End")
        self.s.type("Miami")
        self.assertTrue(live.wait_until(lambda: self.areas()[0].text() == live.CITIES + "\nMiami", 3))
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "9", 2), self.counts())
        self.assertTrue(live.wait_until(lambda: self.combinations() == "270", 2))

    def group_count(self):
        return len(self.s.all(role="push button", where=lambda n: (n.name or "").endswith(" menu")))


class ScreenReader(Base):
    def test_reads_moves_edits_and_hears_each_change_once(self):
        import pyatspi
        from gi.repository import GLib
        heard = []

        def listen(event):
            heard.append((event.type, event.detail1, event.detail2, str(event.any_data)))

        def pump_until(done):
            """Takes in the events heard until done() holds."""
            context = GLib.MainContext.default()

            def step():
                while context.iteration(False):
                    pass
                return done()
            self.assertTrue(live.wait_until(step, 10), heard)

        area, text = self.cities()
        for kind in ("object:text-changed", "object:text-caret-moved", "object:state-changed:focused"):
            pyatspi.Registry.registerEventListener(listen, kind)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, listen, "object:text-changed")
        self.s.click_node(area)
        self.s.key("ctrl+End")
        pump_until(lambda: ("object:state-changed:focused", 1, 0) in [h[:3] for h in heard])
        self.assertBecomes(lambda: text.caretOffset, len(live.CITIES))
        heard.clear()
        self.s.type("x")
        self.s.key("BackSpace")
        # The Backspace's removal is heard after everything the "x" made.
        pump_until(lambda: any(h[0] == "object:text-changed:delete" for h in heard))
        changes = [h for h in heard if h[0].startswith("object:text-changed")]
        self.assertEqual(changes[:-1], [("object:text-changed:insert", len(live.CITIES), 1, "x")])
        self.assertEqual(changes[-1][:3], ("object:text-changed:delete", len(live.CITIES), 1))
        self.assertIn(("object:text-caret-moved", len(live.CITIES) + 1), [h[:2] for h in heard])
        self.assertBecomes(area.text, live.CITIES)
        # Where things are: the boxes of characters, and the character under a point.
        x, y, w, h = text.getCharacterExtents(10, pyatspi.DESKTOP_COORDS)
        ax, ay, aw, ah = area.extents()
        self.assertTrue(ax <= x < ax + aw and ay <= y < ay + ah and w > 0 and h > 0)
        self.assertEqual(text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS), 10)
        self.assertEqual(text.getTextAtOffset(10, pyatspi.TEXT_BOUNDARY_LINE_START), ("Los Angeles\n", 9, 21))
        self.assertEqual(text.getTextAtOffset(10, pyatspi.TEXT_BOUNDARY_WORD_START), ("Los", 9, 12))
        # Moves and selections it asks for.
        self.assertTrue(text.setCaretOffset(4))
        self.assertEqual(text.caretOffset, 4)
        self.assertTrue(text.setSelection(0, 4, 8))
        self.assertEqual(self.selection(text), (4, 8))
        # Edits it makes count as one change each, and undo as the user's.
        editable = area.acc.queryEditableText()
        heard.clear()
        self.assertTrue(editable.insertText(0, "Miami\n", 6))
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "9", 2))
        self.assertTrue(editable.deleteText(0, 6))
        self.assertTrue(editable.setTextContents("Seoul\nBusan"))
        pump_until(lambda: ("object:text-changed:insert", "Seoul\nBusan") in [(h[0], h[3]) for h in heard])
        self.assertEqual(area.text(), "Seoul\nBusan")
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "2", 2))
        inserts = [h for h in heard if h[0] == "object:text-changed:insert"]
        self.assertEqual([h[3] for h in inserts], ["Miami\n", "Seoul\nBusan"])
        self.s.click_node(area)
        self.s.key("ctrl+z")
        self.assertBecomes(area.text, live.CITIES)


class Mouse(Base):
    def test_clicks_drags_menu_and_wheel(self):
        import pyatspi
        area, text = self.cities()

        def at(offset, right_half=False):
            x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            return (x + w - 2 if right_half else x + 1), y + h // 2

        x, y = at(12)
        self.s.click(x, y)
        self.assertBecomes(lambda: text.caretOffset, 12)
        self.assertBecomes(area.focused, True)
        # A double click on a word's last letter takes the word; a third press the line.
        x, y = at(11, right_half=True)
        self.s.xdo("mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (9, 12), 5), self.selection(text))
        # The three presses in one go: a third press counts only within the double-click time.
        self.s.click(*at(2))  # a press elsewhere ends the series
        self.s.xdo("mousemove", str(x), str(y), "click", "--repeat", "3", "--delay", "80", "1")
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (9, 21), 5), self.selection(text))
        time.sleep(0.8)
        # A drag from "York" over into the next line; Shift+click extends.
        (x1, y1), (x2, y2) = at(4), at(13)
        self.s.xdo("mousemove", str(x1), str(y1), "mousedown", "1", "sleep", "0.1",
                   "mousemove", str(x2), str(y2), "sleep", "0.1", "mouseup", "1")
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (4, 13), 5), self.selection(text))
        self.s.xdo("keydown", "shift")
        self.s.click(*at(21))
        self.s.xdo("keyup", "shift")
        self.assertBecomes(lambda: self.selection(text), (4, 21))
        # The right-click menu: Cut, Copy, Paste, Select All (native, chosen by keys).
        text.setSelection(0, 4, 8)

        def menu(entry):
            self.s.click(*at(2), button=3)
            self.assertTrue(live.wait_until(self.s.other_windows, 5), "no menu")
            self.s.key(*(["Down"] * entry), "Return")
            self.assertTrue(live.wait_until(lambda: not self.s.other_windows(), 5), "the menu stayed open")

        menu(2)  # Copy
        self.assertEqual(area.text(), live.CITIES)
        self.s.click(*at(len(live.CITIES) - 1, right_half=True))
        menu(3)  # Paste
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "York", 5), area.text())
        menu(4)  # Select All
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (0, len(live.CITIES) + 4), 5))
        menu(1)  # Cut
        self.assertTrue(live.wait_until(lambda: area.text() == "", 5), area.text())
        self.s.key("ctrl+z")
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "York", 5), area.text())
        # The wheel scrolls a long group; typing brings the caret back into view.
        services = self.areas()[1]
        services.acc.queryEditableText().setTextContents("\n".join("kw%d" % i for i in range(2000)))
        self.s.click_node(services)
        self.s.key("ctrl+Home")
        other = services.acc.queryText()
        top = other.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[1]
        self.s.xdo("click", "--repeat", "5", "--delay", "30", "5")
        self.assertTrue(live.wait_until(lambda: other.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[1] < top - 100, 5))
        self.s.type("Q")
        self.assertBecomes(lambda: other.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[1], top)
        # The X11 primary selection: a double click chooses "Chicago", the middle button pastes it.
        x, y = at(23)
        self.s.xdo("mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (21, 28), 5), self.selection(text))
        ax, ay, aw, ah = area.extents()
        self.s.click(ax + aw // 2, ay + ah - 30, button=2)
        self.assertBecomes(area.text, live.CITIES + "YorkChicago")


class Languages(Base):
    def test_cjk_text_and_a_russian_layout(self):
        area, text = self.cities()
        self.s.click_node(area)
        self.s.key("ctrl+a", "BackSpace")
        self.s.type("서울 맛집")
        self.s.key("Return")
        self.s.type("日本語")
        self.s.key("Return")
        self.s.type("中文关键词")
        self.assertBecomes(area.text, "서울 맛집\n日本語\n中文关键词")
        self.s.key("ctrl+Home", "ctrl+shift+Right")
        self.assertBecomes(lambda: text.getText(*self.selection(text)), "서울 ")  # to the next word, as Qt's text areas
        self.s.setxkbmap("ru")
        self.s.focus_window()
        self.s.key("ctrl+End", "Return")
        self.s.type("привет")
        self.assertBecomes(lambda: area.text().split("\n")[-1], "привет")
        # Ctrl+letter shortcuts answer to the Latin letter of the key.
        self.s.key("ctrl+z")
        self.assertBecomes(area.text, "서울 맛집\n日本語\n中文关键词\n")
        before = self.dedup()
        self.s.key("ctrl+d")
        self.assertTrue(live.wait_until(lambda: self.dedup() != before, 2))
        self.s.key("ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v")
        self.assertBecomes(area.text, "서울 맛집\n日本語\n中文关键词\n" * 2)
        self.s.key("ctrl+a", "ctrl+x")
        self.assertBecomes(area.text, "")
        self.s.setxkbmap("us")


    def test_a_busy_program_gets_characters_the_layout_lacks(self):
        # The program stopped while the keys go out reads the key map only afterwards.
        area, text = self.cities()
        self.s.click_node(area)
        self.s.key("ctrl+End")
        os.kill(self.s.app.pid, signal.SIGSTOP)
        try:
            self.s.send_text("끝 日本語")
        finally:
            os.kill(self.s.app.pid, signal.SIGCONT)
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "끝 日本語", 5), area.text())


class RightToLeft(Base):
    def test_arrows_follow_the_letters_on_screen(self):
        area, text = self.cities()
        lines = ["مرحبا بالعالم", "שלום עולם", "abc مرحبا xyz"]
        self.assertTrue(area.acc.queryEditableText().setTextContents("\n".join(lines)))
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "3", 5), self.counts())
        self.s.click_node(area)
        hebrew, mixed = len(lines[0]) + 1, len(lines[0]) + len(lines[1]) + 2
        # (caret before, keys, caret after): a right-to-left line starts at its right end, so Left
        # goes on into it and Ctrl+Left to its next word; in the mixed line the caret steps into
        # the Arabic word from its left end.
        cases = [
            (0, ["Left"], 1),
            (2, ["Right"], 1),
            (0, ["ctrl+Left"], 6),
            (hebrew, ["Left", "Left"], hebrew + 2),
            (hebrew + 9, ["ctrl+Right"], hebrew + 5),
            (mixed + 3, ["Right"], mixed + 8),
            (mixed + 8, ["Left"], mixed + 3),
        ]
        for before, keys, after in cases:
            self.assertTrue(text.setCaretOffset(before))
            self.assertTrue(live.wait_until(lambda: text.caretOffset == before, 2))
            self.s.key(*keys)
            self.assertTrue(live.wait_until(lambda: text.caretOffset == after, 2), (before, keys, text.caretOffset))
        # Shift+Right from "abc" steps to the Arabic word's left end on screen: the selection holds
        # the space and the letters up to there in reading order, and Delete takes just those.
        self.assertTrue(text.setCaretOffset(mixed + 3))
        self.s.key("shift+Right")
        self.assertBecomes(lambda: self.selection(text), (mixed + 3, mixed + 8))
        self.s.key("Delete")
        self.assertTrue(live.wait_until(lambda: area.text().split("\n")[2] == "abcا xyz", 2), area.text())


class LikeQtsTextArea(Base):
    """Where the editor follows Qt's own text area on the same steps."""

    def test_selections_keys_menu_and_names(self):
        import pyatspi
        area, text = self.cities()
        # The group's name tells the editors apart, and the words after it the card's two fields.
        self.assertEqual(area.name, "City, keywords")
        services = self.areas()[1]
        services.acc.queryEditableText().setTextContents("s")
        sx, sy, sw, sh = services.extents()

        def middle_click_into_services():
            self.s.click(sx + sw // 2, sy + sh - 30, button=2)

        # Keyboard selections become the primary selection, which the middle button pastes.
        self.s.click_node(area)
        self.s.key("ctrl+Home", "shift+End")
        self.assertBecomes(lambda: self.selection(text), (0, 8))
        middle_click_into_services()
        self.assertTrue(live.wait_until(lambda: services.text() == "sNew York", 5), services.text())
        self.s.click_node(area)
        self.s.key("ctrl+a")
        middle_click_into_services()
        self.assertTrue(live.wait_until(lambda: services.text() == "sNew York" + live.CITIES, 5), services.text())
        # Shift+Down on the last line selects to its end; after Ctrl+A, Down leaves the selection.
        self.s.click_node(area)
        self.s.key("ctrl+End", "Left", "Left", "shift+Down")
        self.assertBecomes(lambda: self.selection(text), (len(live.CITIES) - 2, len(live.CITIES)))
        self.s.key("ctrl+a", "Down")
        self.assertBecomes(lambda: self.selection(text), (0, len(live.CITIES)))
        # Ctrl+U deletes nothing.
        self.s.key("ctrl+End", "ctrl+u")
        self.assertEqual(area.text(), live.CITIES)
        # The Menu key and Shift+F10 open the context menu (Cut, Copy, Paste, Select All).
        self.s.key("Menu")
        self.assertTrue(live.wait_until(self.s.other_windows, 5))
        self.s.key("Down", "Down", "Down", "Down", "Return")
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (0, len(live.CITIES)), 5))
        self.assertTrue(live.wait_until(lambda: not self.s.other_windows(), 5))
        self.s.key("shift+F10")
        self.assertTrue(live.wait_until(self.s.other_windows, 5))
        self.s.key("Down", "Return")  # Cut
        self.assertTrue(live.wait_until(lambda: area.text() == "", 5), area.text())
        self.s.key("ctrl+z")
        self.assertBecomes(area.text, live.CITIES)
        # Text an assistive tool sets takes line breaks for CR, as a paste does.
        editable = area.acc.queryEditableText()
        self.assertTrue(editable.setTextContents("keyword.com\r\u6771\u4eac \u30e9\u30fc\u30e1\u30f3\r\nx"))
        self.assertTrue(live.wait_until(lambda: area.text() == "keyword.com\n\u6771\u4eac \u30e9\u30fc\u30e1\u30f3\nx", 5),
                        area.text())

        # A double click takes "." alone, and an ideograph's run without the space.
        def double_click(offset):
            x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            self.s.xdo("mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2", "--delay", "80", "1")

        double_click(7)
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (7, 8), 5), self.selection(text))
        self.s.click_node(services)  # a press elsewhere: the next two presses are a double click again
        double_click(13)
        self.assertTrue(live.wait_until(lambda: self.selection(text) == (12, 14), 5), self.selection(text))
        self.s.type("z")
        self.assertBecomes(area.text, "keyword.com\nz \u30e9\u30fc\u30e1\u30f3\nx")


class CaretEventsAndLayoutKeys(Base):
    """A screen reader hears each caret move once; Ctrl+Alt letters of a non-Latin layout type as
    in Qt's own text area on Linux."""

    def test_a_typed_key_moves_the_caret_once(self):
        import pyatspi
        from gi.repository import GLib
        heard = []

        def listen(event):
            heard.append((event.type, event.detail1, str(event.any_data)))

        def heard_until(predicate, timeout=10):
            # Reads the events as they come until one that `predicate` accepts has come.
            context = GLib.MainContext.default()

            def arrived():
                while context.iteration(False):
                    pass
                return any(predicate(h) for h in heard)

            return live.wait_until(arrived, timeout, interval=0.02)

        area, text = self.cities()
        for kind in ("object:text-changed", "object:text-caret-moved"):
            pyatspi.Registry.registerEventListener(listen, kind)
            self.addCleanup(pyatspi.Registry.deregisterEventListener, listen, kind)
        self.s.click_node(area)
        self.s.key("ctrl+End")
        end = len(live.CITIES)
        self.assertTrue(heard_until(lambda h: h[:2] == ("object:text-caret-moved", end)))
        heard.clear()
        # The events of one program come in order: all that "x" sets off is heard before the
        # insertion of the "y" typed after it.
        self.s.type("x")
        self.s.type("y")
        self.assertTrue(heard_until(lambda h: h[0] == "object:text-changed:insert" and h[2] == "y"), heard)
        first = next(i for i, h in enumerate(heard) if h[0] == "object:text-changed:insert" and h[2] == "x")
        last = next(i for i, h in enumerate(heard) if h[0] == "object:text-changed:insert" and h[2] == "y")
        moves = [h for h in heard[first:last] if h[0] == "object:text-caret-moved"]
        self.assertEqual([h[1] for h in moves], [end + 1], heard)
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "xy", 5))

    def test_ctrl_alt_letters_of_a_russian_layout(self):
        area, text = self.cities()
        self.s.click_node(area)
        self.s.key("ctrl+End")
        self.s.setxkbmap("ru")
        self.addCleanup(self.s.setxkbmap, "us")
        self.s.focus_window()
        # Qt's own text area on Linux types the letter for Ctrl+Alt (the way AltGr reaches some
        # programs) and for Ctrl+Shift+Alt its capital: so does the editor.
        self.s.key("ctrl+alt+Cyrillic_ve", "ctrl+shift+alt+Cyrillic_ve")
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "вВ", 5), area.text()[-20:])
        # Ctrl alone is the shortcut of the key's Latin letter (Ctrl+D) and types nothing.
        before = self.dedup()
        self.s.key("ctrl+Cyrillic_ve")
        self.assertTrue(live.wait_until(lambda: self.dedup() != before, 5))
        self.assertEqual(area.text(), live.CITIES + "вВ")


class KoreanInputMethod(Base):
    """Hangul through the real ibus daemon and its Hangul engine (two-set layout: g k s types 한);
    Shift+Space switches between Latin and Hangul."""
    input_method = "ibus"

    def released(self, key):
        # The input method hands back the release of each key it has dealt with, after what the
        # key made (the preedit, a commit) has reached the program.
        return any(line.startswith("Released") and 'Character("%s")' % key in line for line in self.s.keylog())

    def through_input_method(self, keys):
        self.s.clear_keylog()
        self.s.xdo("type", "--delay", "100", keys)
        self.assertTrue(live.wait_until(lambda: self.released(keys[-1]), 10), self.s.keylog())

    def switch(self):
        self.s.clear_keylog()
        self.s.key("shift+space")
        self.assertTrue(live.wait_until(lambda: any("Named(Space)" in line for line in self.s.keylog()), 10))

    def start_of(self, text, offset=0):
        import pyatspi
        x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        return x + 1, y + h // 2

    def test_a_click_ends_the_syllable_once_where_it_was_composed(self):
        area, text = self.cities()
        services = self.areas()[1]
        other = services.acc.queryText()
        before = services.text()
        self.s.click_node(area)
        self.s.engine("hangul")
        self.s.key("ctrl+a", "BackSpace")
        self.through_input_method("ab")
        self.switch()
        self.through_input_method("gks")
        # A click in the same line: the syllable stays after "ab", once.
        self.s.click(*self.start_of(text))
        self.switch()
        # A Latin key after the click reaches the program after anything the input method still
        # sends for the syllable.
        self.through_input_method("x")
        self.assertTrue(live.wait_until(lambda: "x" in area.text(), 5), area.text())
        self.assertEqual(area.text(), "xab\ud55c")
        # A click in another group's editor: the syllable stays in the first group only.
        self.switch()
        self.through_input_method("gks")
        self.s.click(*self.start_of(other))
        self.switch()
        self.through_input_method("y")
        self.assertTrue(live.wait_until(lambda: services.text().startswith("y"), 5), services.text())
        self.assertEqual(services.text(), "y" + before)
        self.assertEqual(area.text(), "x\ud55cab\ud55c")

    def test_a_composed_run_undoes_as_one_step(self):
        area, text = self.cities()
        self.s.click_node(area)
        self.s.engine("hangul")
        self.s.key("ctrl+End", "Return")
        self.switch()
        self.through_input_method("gksrmf dlqfur")  # 한글 입력
        self.s.key("Return")
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "\n\ud55c\uae00 \uc785\ub825\n", 5),
                        area.text())
        self.s.key("ctrl+z")
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "\n\ud55c\uae00 \uc785\ub825", 5))
        self.s.key("ctrl+z")
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES + "\n", 5), area.text())


class HugeGroup(Base):
    def test_hundred_thousand_lines_edit_and_round_trip(self):
        area, text = self.cities()
        lines = ["키워드 %d" % i for i in range(100000)]
        self.assertTrue(area.acc.queryEditableText().setTextContents("\n".join(lines)))
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "100000", 10), self.counts())
        self.s.click_node(area)
        self.s.key("ctrl+End")
        self.s.type("끝")
        self.assertTrue(live.wait_until(lambda: text.getText(text.characterCount - 10, -1) == "키워드 99999끝", 10),
                        text.getText(text.characterCount - 20, -1))
        self.s.key("ctrl+a", "Delete")
        self.assertTrue(live.wait_until(lambda: text.characterCount == 0, 10), text.characterCount)
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "0", 5))
        self.s.key("ctrl+z")
        self.assertTrue(live.wait_until(lambda: area.text().endswith("99999끝"), 10))
        self.assertTrue(live.wait_until(lambda: self.counts()[0] == "100000", 10))
        # Saved and read back whole.
        path = os.path.join(self.s.dir, "huge.json")
        self.s.key("ctrl+shift+s")
        self.s.answer_file_dialog(path)
        self.assertTrue(live.wait_until(lambda: os.path.exists(path), 10))
        self.s.key("ctrl+n")
        self.assertTrue(live.wait_until(lambda: not self.s.exists(name="City menu", role="push button"), 5))
        self.s.key("ctrl+o")
        self.s.answer_file_dialog(path)
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="City menu", role="push button"), 10))
        self.assertBecomes(lambda: self.areas()[0].text(), "\n".join(lines) + "끝", 10)


if __name__ == "__main__":
    live.main()
