"""Keyboard reach and what assistive tools read, on a real X server: the Tab order from the work
name, Space on a focused toggle, the results list's keys, and the names and rows AT-SPI reads."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402

TOGGLES = ["No duplicates", "Sort A–Z", "Length", "Include/Exclude"]


def same_node(a, b):
    """Whether two reads name the same accessible object (its proxies may differ)."""
    try:
        return (a.role, a.name, a.extents()) == (b.role, b.name, b.extents())
    except Exception:
        return False


class Base(live.LiveTestCase):
    def setUp(self):
        super().setUp()
        self.s.open_example()
        # The example's results are listed: its rows are in the tree.
        self.s.find(role="list item", where=lambda n: n.acc.parent.name == "Results", timeout=30)

    def focus_work_name(self):
        field = next(n for n in self.s.all(role="text") if n.text() == live.EXAMPLE)
        self.s.click_node(field)
        self.assertTrue(live.wait_until(field.focused, 10))

    def focused(self):
        node = self.s.focused()
        return (node.role, node.name) if node else None

    def tab_to(self, role, name=None, limit=60):
        """Presses Tab until the focus is on a node of that role (and name); the stops met on the way."""
        met = []
        for _ in range(limit):
            before = self.s.focused()
            self.s.key("Tab", settle=0.15)
            # Read the stop once the focus has left the previous one, not a moment after the key.
            node = self.s.wait_focused(lambda n: before is None or not same_node(n, before), timeout=10)
            stop = (node.role, node.name) if node else None
            met.append(stop)
            if stop and stop[0] == role and (name is None or stop[1] == name):
                return met
        self.fail("Tab never reached %s %r; met %r" % (role, name, met))


class TabOrder(Base):
    def test_tab_from_the_work_name_reaches_the_results_header_and_list(self):
        self.focus_work_name()
        met = self.tab_to("list item")
        wanted = [("push button", "Copy"), ("push button", "Export")] + [("check box", t) for t in TOGGLES]
        at = -1
        for stop in wanted:
            self.assertIn(stop, met[at + 1:], "in order after %r: %r" % (met[at] if at >= 0 else None, met))
            at = met.index(stop, at + 1)
        # The list item that holds the focus belongs to the list named "Results".
        self.assertEqual(self.s.focused().acc.parent.name, "Results")

    def test_shift_tab_comes_back_to_the_work_name(self):
        self.focus_work_name()
        self.tab_to("check box", "Sort A–Z")
        for _ in range(60):
            before = self.s.focused()
            self.s.key("shift+Tab", settle=0.15)
            stop = self.s.wait_focused(lambda n: before is None or not same_node(n, before), timeout=10)
            if stop and stop.role == "text" and stop.text() == live.EXAMPLE:
                return
        self.fail("Shift+Tab did not come back to the work name")


class Toggles(Base):
    def test_space_and_enter_flip_a_focused_toggle(self):
        self.focus_work_name()
        for name, key in [("No duplicates", "space"), ("Sort A–Z", "space"), ("Sort A–Z", "Return")]:
            with self.subTest(toggle=name, key=key):
                self.tab_to("check box", name)
                chip = self.s.find(name=name, role="check box")
                before = chip.checked()
                self.s.key(key)
                self.assertTrue(live.wait_until(lambda: chip.checked() != before, 2))
                self.focus_work_name()

    def test_held_space_flips_once(self):
        self.focus_work_name()
        self.tab_to("check box", "Sort A–Z")
        chip = self.s.find(name="Sort A–Z", role="check box")
        before = chip.checked()
        self.s.hold("space", 1.2)
        self.assertTrue(self.s.keys_taken())  # every repeat of the held key
        self.assertBecomes(lambda: chip.checked() != before, True)


class ResultsList(Base):
    def test_keys_move_the_current_row_and_keep_it_in_view(self):
        self.focus_work_name()
        first = self.tab_to("list item")[-1][1]
        listed = self.s.find(name="Results", role="list")
        lx, ly, lw, lh = listed.extents()
        def in_view(node):
            x, y, w, h = node.extents()
            return ly <= y and y + h <= ly + lh

        for key, expect in [("Down", "other"), ("Up", "first"), ("End", "other"), ("Home", "first"),
                            ("Next", "other")]:
            with self.subTest(key=key):
                self.s.key(key)
                # The current row moves, then scrolls into view: wait for both before judging.
                node = self.s.wait_focused(lambda n: n.role == "list item" and (n.name == first) == (expect == "first")
                                           and in_view(n))
                now = self.s.focused()
                self.assertIsNotNone(node, "after %s the focus is on %r at %r, the list at %r" % (
                    key, now, now.extents() if now else None, (ly, lh)))


class Names(Base):
    def test_no_empty_rows_after_the_result_shrinks(self):
        rows = self.s.all(role="list item")
        self.assertGreater(len(rows), 5)
        keyword = rows[2].name
        search = max(self.s.all(role="text", where=lambda n: "showing" in n.states()), key=lambda n: n.extents()[0])
        self.s.click_node(search)
        self.s.type(keyword)
        self.assertTrue(live.wait_until(lambda: len(self.s.all(role="list item")) == 1, 20),
                        [n.name for n in self.s.all(role="list item")])
        self.assertBecomes(lambda: self.s.all(role="list item")[0].name, keyword)
        self.assertFalse(self.s.exists(role="list item", name=""))

    def test_popups_are_named(self):
        self.focus_work_name()
        for opener, name in [("Copy format", "Copy format"), ("Export", "Export"),
                             ("Length", "Length"), ("Include/Exclude", "Include/Exclude")]:
            with self.subTest(popup=name):
                role = "check box" if opener in TOGGLES else "push button"
                self.tab_to(role, opener)
                self.s.key("space")
                self.assertTrue(live.wait_until(lambda: self.s.exists(name=name, role="dialog"), 3),
                                [n.name for n in self.s.all(role="dialog")])
                self.s.key("Escape")
                self.assertTrue(live.wait_until(lambda: not self.s.exists(name=name, role="dialog"), 3))
                self.focus_work_name()

    def test_search_field_opens_the_text_menu(self):
        search = max(self.s.all(role="text", where=lambda n: "showing" in n.states()), key=lambda n: n.extents()[0])
        self.assertEqual(self.s.other_windows(), [])
        self.s.click_node(search, button=3)
        self.assertTrue(live.wait_until(self.s.other_windows, 3), "no menu window appeared")
        self.s.key("Escape")


class AssistiveActions(Base):
    def test_separator_selector_expands_and_says_so(self):
        choice = self.s.find(role="combo box")
        self.assertIn("collapsed", choice.states())
        actions = choice.acc.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("ShowMenu", names)
        actions.doAction(names.index("ShowMenu"))
        self.assertTrue(live.wait_until(lambda: "expanded" in choice.states(), 2))
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Separator", role="dialog"), 2))
        self.s.key("Escape")

    def test_copy_says_disabled_without_results(self):
        self.s.key("ctrl+n")
        copy = self.s.find(name="Copy", role="push button")
        self.assertTrue(live.wait_until(lambda: "enabled" not in copy.states(), 3), copy.states())

    def test_set_text_contents_is_typing(self):
        field = next(n for n in self.s.all(role="text") if n.text() == live.EXAMPLE)
        self.assertTrue(field.acc.queryEditableText().setTextContents("Plumbers"))
        self.assertTrue(live.wait_until(lambda: "Plumbers - Tavolin" in self.s.root().children()[0].name, 3))
        text = field.acc.queryText()
        text.setSelection(0, 1, 4)
        self.assertEqual(tuple(text.getSelection(0)), (1, 4))


class Scaled(live.LiveTestCase):
    """At 150 % and 200 % the positions AT-SPI reads are the screen's pixels: the frame matches the
    X window and a click at a control's reported centre presses that control."""

    factor = "2"

    def setUp(self):
        self.s = live.Session(width=3000, height=2000, env={"QT_SCALE_FACTOR": self.factor})
        self.s.__enter__()
        self.addCleanup(self.s.close)
        self.s.start()

    def test_positions_are_in_screen_pixels(self):
        frame = self.s.root().children()[0]
        geometry = self.s.xdo("getwindowgeometry", self.s.wid)
        size = geometry.split("Geometry:")[1].split()[0]
        width, height = (int(v) for v in size.split("x"))
        x, y, w, h = frame.extents()
        self.assertEqual((w, h), (width, height))
        self.assertEqual((w, h), (round(1320 * float(self.factor)), round(820 * float(self.factor))))
        chip = self.s.find(name="Sort A–Z", role="check box")
        before = chip.checked()
        self.s.click_node(chip)
        self.assertTrue(live.wait_until(lambda: chip.checked() != before, 2))


class ScaledByHalf(Scaled):
    factor = "1.5"


if __name__ == "__main__":
    live.main()
