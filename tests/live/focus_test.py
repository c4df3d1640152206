"""Where the keyboard focus and the pointer land, on a real X server: the length and word-filter
panels worked from the keyboard, Ctrl+Shift+V from a keywords editor, the focus when its control
goes away, the wheel over a pattern row, and a results row's remove cell."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402


class Base(live.LiveTestCase):
    def setUp(self):
        super().setUp()
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Results", role="list"), 5))
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="City menu", role="push button"), 5))

    def focused(self):
        node = self.s.focused()
        return (node.role, node.name) if node else None

    def wait_focused(self, role, name=None, timeout=3):
        """The (role, name) of the stop once it is the wanted one. Judge that stop, not a second
        reading: the focus may be passing between nodes by then."""
        def on_it():
            stop = self.focused()
            return stop if stop is not None and stop[0] == role and (name is None or stop[1] == name) else None
        stop = live.wait_until(on_it, timeout)
        self.assertTrue(stop, "focus on %r, not %s %r" % (self.focused(), role, name))
        return stop

    def tab_to(self, role, name=None, limit=80):
        """Presses Tab until the focus is on a node of that role whose name is `name` (or passes it)."""
        def matches(stop):
            if stop is None or stop[0] != role:
                return False
            return name is None or (name(stop[1]) if callable(name) else stop[1] == name)
        for _ in range(limit):
            before = self.focused()
            self.s.key("Tab", settle=0.05)
            # Judge the stop once the focus has left the previous one (two stops alike in role and
            # name only cost a wait); a wait for the wanted stop itself would last the whole
            # patience at every stop on the way.
            live.wait_until(lambda: self.focused() != before)
            if matches(self.focused()):
                return
        self.fail("Tab never reached %s %r" % (role, name))

    def panel_open(self, name):
        return self.s.exists(name=name, role="dialog")

    def areas(self):
        nodes = [n for n in self.s.all(role="text", where=lambda n: "showing" in n.states()) if n.extents()[3] > 100]
        return sorted(nodes, key=lambda n: n.extents()[0])

    def group_count(self):
        return len(self.s.all(role="push button", where=lambda n: (n.name or "").endswith(" menu")))


class Panels(Base):
    def test_the_length_panel_from_the_keyboard(self):
        self.tab_to("check box", "Length")
        self.s.key("space")
        self.assertTrue(live.wait_until(lambda: self.panel_open("Length"), 3))
        self.s.key("Tab")
        self.wait_focused("text")
        self.s.type("3")
        self.s.key("Tab")
        self.wait_focused("text")
        self.s.key("Tab")
        self.wait_focused("check box", "≤ 15")
        self.s.key("Right")
        self.wait_focused("check box", "≤ 20")
        self.s.key("space")
        self.assertTrue(live.wait_until(lambda: self.s.find(name="≤ 20", role="check box").checked(), 3))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.panel_open("Length"), 3))
        # Back on the chip that opened it, which now names the limit.
        self.assertNotIn(self.wait_focused("check box")[1], ("≤ 15", "≤ 20"))
        self.s.key("space")
        self.assertTrue(live.wait_until(lambda: self.panel_open("Length"), 3))

    def test_the_word_panel_from_the_keyboard(self):
        self.tab_to("check box", "Include/Exclude")
        self.s.key("Return")
        self.assertTrue(live.wait_until(lambda: self.panel_open("Include/Exclude"), 3))
        self.s.key("Tab")
        self.wait_focused("text")
        self.s.type("zzz")
        # Nothing holds "zzz": the list empties, and the chip says a filter is on.
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Word filter on", role="check box"), 5))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not self.panel_open("Include/Exclude"), 3))
        self.wait_focused("check box", "Word filter on")


class PasteFromEditor(Base):
    def test_ctrl_shift_v_keeps_the_editor_and_its_caret(self):
        area = self.areas()[0]
        self.assertBecomes(area.text, live.CITIES)
        text = area.acc.queryText()
        self.s.click_node(area)
        self.assertTrue(live.wait_until(area.focused, 2))
        text.setSelection(0, 0, 20)  # "New York\nLos Angeles"
        self.s.key("ctrl+c")
        text.setCaretOffset(12)
        self.assertTrue(live.wait_until(lambda: text.caretOffset == 12, 2))
        groups = self.group_count()
        self.s.key("ctrl+shift+v")
        self.assertTrue(live.wait_until(lambda: self.group_count() == groups + 1, 5))
        self.assertTrue(live.wait_until(area.focused, 2))
        self.assertBecomes(lambda: text.caretOffset, 12)
        self.s.type("Q")
        self.assertTrue(live.wait_until(lambda: area.text() == live.CITIES[:12] + "Q" + live.CITIES[12:], 3))


class VanishingFocus(Base):
    def test_the_focus_stays_in_the_results_when_the_restore_button_goes(self):
        self.tab_to("list item")
        self.s.key("Delete")
        restore = lambda n: n.startswith("Restore")  # noqa: E731
        self.assertTrue(live.wait_until(
            lambda: self.s.all(role="push button", where=lambda n: restore(n.name or "")), 5))
        self.tab_to("push button", restore)
        self.s.key("space")
        self.assertTrue(live.wait_until(
            lambda: not self.s.all(role="push button", where=lambda n: restore(n.name or "")), 5))
        self.assertTrue(live.wait_until(lambda: (self.focused() or ("",))[0] in ("list", "list item"), 3),
                        repr(self.focused()))
        # The next Tab goes on from there, not from the work name.
        before = self.focused()
        self.s.key("Tab")
        stop = live.wait_until(lambda: (lambda now: now if now is not None and now != before else None)(self.focused()))
        self.assertTrue(stop, "the focus stayed on %r" % (before,))
        self.assertNotEqual(stop[0], "text")


class Pointer(Base):
    def test_the_wheel_over_a_chip_scrolls_the_pattern_list(self):
        add = self.s.find(name="Add pattern", role="push button")
        # Enough patterns that the list scrolls at this window size.
        for _ in range(30):
            self.s.click_node(add, settle=0.05)
        chips = lambda: sorted(self.s.all(role="push button", where=lambda n: (n.name or "").startswith("Pattern chip") and  # noqa: E731
                                          "showing" in n.states()), key=lambda n: n.extents()[1])
        self.assertTrue(live.wait_until(lambda: len(chips()) > 0, 3))
        # The list shows its end after the additions: the last row's chip is in view.
        first = chips()[-1]
        top = first.extents()[1]
        x, y = first.center()
        # The list shows the new patterns at its end: the wheel turns up, and the rows move down.
        self.s.move(x, y)
        self.s.xdo("click", "--repeat", "3", "--delay", "40", "4")
        self.assertTrue(live.wait_until(lambda: first.extents()[1] > top + 20 or "showing" not in first.states(), 3),
                        "chip still at %d (was %d)" % (first.extents()[1], top))

    def test_the_remove_cell_answers_at_its_corner(self):
        rows = lambda: sorted(self.s.all(role="list item", where=lambda n: "showing" in n.states()),  # noqa: E731
                              key=lambda n: n.extents()[1])
        self.assertTrue(live.wait_until(lambda: len(rows()) > 3, 3))
        row = rows()[1]
        kept = row.name
        x, y, w, h = row.extents()
        # The row's far right, well away from the remove glyph's middle, above the scroll bar.
        self.s.move(x + w - 30, y + h // 2)
        self.s.click(x + w - 3, y + 2)
        self.assertTrue(live.wait_until(lambda: self.s.all(
            role="push button", where=lambda n: (n.name or "").startswith("Restore")), 5))
        self.assertBecomes(lambda: kept in [r.name for r in rows()], False)


if __name__ == "__main__":
    live.main()
