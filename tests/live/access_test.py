"""What a screen reader and other assistive tools read of the real program on a real X server:
controls clipped by a strip or list are not showing and are where they are seen, a highlighted
menu entry and the results list's current row are announced once, one-line fields give their
characters' positions, actions are listed once, text fields are named, and Alt+Down opens the
separator's list."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402


def crowded_work():
    """A work whose groups overflow their strip and whose first pattern is far wider than its row."""
    groups = [{"id": i, "name": "Group %d" % i, "text": "alpha%d\nbeta%d" % (i, i), "optional": False,
               "color": i % 10} for i in range(1, 9)]
    # Patterns from short to far too long for their row, so that some "+" lies just past the end
    # of its chip strip, over the row's count and delete button.
    patterns = [{"auto": False, "tokens": [{"kind": "group", "value": 1 + i % 8} for i in range(n)]}
                for n in (2, 6, 7, 8, 9, 10, 11, 12)]
    return {
        "version": 4, "name": "Crowded", "groups": groups, "patterns": patterns,
        "options": {"separator": 0, "custom_separator": "", "prefix": "", "suffix": "", "dedup": True,
                    "sort": False, "min_len": 0, "max_len": 0, "include": "", "exclude": ""},
        "excluded": [], "next_id": 9,
    }


def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


class FocusEvents:
    """Collects the objects that AT-SPI reports as gaining the focus."""

    def __init__(self):
        import pyatspi
        self.gained = []
        self._listener = lambda event: self.gained.append(
            (event.source.getRoleName(), event.source.name)) if event.detail1 == 1 else None
        pyatspi.Registry.registerEventListener(self._listener, "object:state-changed:focused")

    def close(self):
        import pyatspi
        pyatspi.Registry.deregisterEventListener(self._listener, "object:state-changed:focused")

    def wait_for(self, count, timeout=5.0):
        def enough():
            pump()
            return len(self.gained) >= count
        return live.wait_until(enough, timeout)


class Crowded(live.LiveTestCase):
    """Started on the crowded work, kept as the automatic save."""

    def setUp(self):
        self.s = live.Session()
        self.s.__enter__()
        self.addCleanup(self.s.close)
        folder = os.path.join(self.s.dir, "cfg", "Tavolin", "v4")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "autosave.json"), "w", encoding="utf-8") as f:
            json.dump(crowded_work(), f)
        self.s.start()
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Add to pattern 8", role="push button"), 10))

    def frame(self):
        return self.s.root().children()[0]

    def test_controls_scrolled_out_of_a_strip_are_not_showing(self):
        self.assertIn("showing", self.s.find(name="Add to pattern 1", role="push button").states())
        hidden_plus = 0
        for n in range(1, 9):
            plus = self.s.find(name="Add to pattern %d" % n, role="push button")
            delete = self.s.find(name="Delete pattern %d" % n, role="push button")
            if "showing" not in plus.states():
                hidden_plus += 1
                continue
            px, py, pw, ph = plus.extents()
            dx, dy, dw, dh = delete.extents()
            self.assertFalse(px < dx + dw and dx < px + pw and py < dy + dh and dy < py + ph,
                             "pattern %d: + at %r over its delete button at %r" % (n, plus.extents(), delete.extents()))
        self.assertGreater(hidden_plus, 0)
        # The last group cards lie beyond the groups' strip: not showing, and nothing of them is
        # reported over the controls beside the strip.
        hidden = [n for n in self.s.all(role="text") if n.name in ("Group 8, group name", "Group 8, keywords")]
        self.assertEqual(len(hidden), 2, [n.name for n in self.s.all(role="text")])
        self.assertTrue(all("showing" not in n.states() for n in hidden), [n.states() for n in hidden])

    def test_every_showing_button_is_where_a_click_lands(self):
        frame = self.frame()
        component = frame.acc.queryComponent()
        import pyatspi
        checked = 0
        for node in self.s.all(role="push button", where=lambda n: "showing" in n.states() and n.name):
            x, y = node.center()
            hit = component.getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
            path = []
            while hit is not None and hit != node.acc and len(path) < 40:
                path.append(hit)
                hit = hit.parent
            self.assertEqual(hit, node.acc, "the centre of %r hits %r" % (node.name, path[:1] and path[0].name))
            checked += 1
        self.assertGreater(checked, 10)


class Announced(live.LiveTestCase):
    def setUp(self):
        super().setUp()
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Results", role="list"), 10))

    def test_arrows_in_a_menu_announce_the_highlighted_entry(self):
        self.s.click_node(self.s.find(name="Export", role="push button"))
        menu = self.s.find(name="Export", role="dialog")
        events = FocusEvents()
        self.addCleanup(events.close)
        self.s.key("Down")
        self.assertTrue(events.wait_for(1), events.gained)
        entry = events.gained[-1]
        self.assertEqual(entry[0], "push button")
        highlighted = [n for n in self.s.all(role="push button", where=lambda n: "focused" in n.states())
                       if n.name == entry[1]]
        self.assertTrue(highlighted)
        self.assertIn("selected", highlighted[0].states())
        self.s.key("Down")
        self.assertTrue(events.wait_for(2), events.gained)
        self.assertNotEqual(events.gained[-1][1], entry[1])
        self.assertTrue(menu.name)

    def test_arrows_in_the_results_list_announce_only_the_rows(self):
        rows = self.s.all(role="list item")
        self.s.click_node(rows[0])
        self.assertTrue(self.s.wait_focused(lambda n: n.role == "list item", timeout=5))
        events = FocusEvents()
        self.addCleanup(events.close)
        for _ in range(3):
            self.s.key("Down", settle=0.1)
        self.assertTrue(events.wait_for(3), events.gained)
        self.assertTrue(live.wait_until(lambda: (pump(), len(events.gained) >= 3)[1], 2))
        self.assertEqual([role for role, _ in events.gained], ["list item"] * len(events.gained), events.gained)

    def test_one_line_fields_give_their_characters_positions(self):
        import pyatspi
        search = self.s.find(name="Search results", role="text")
        self.s.click_node(search)
        self.s.type("seoul")
        text = search.acc.queryText()
        self.assertTrue(live.wait_until(lambda: text.characterCount == 5, 5))
        boxes = [text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS) for i in range(5)]
        sx, sy, sw, sh = search.extents()
        for i, (x, y, w, h) in enumerate(boxes):
            self.assertGreater(w, 0, boxes)
            self.assertGreater(h, 0, boxes)
            self.assertTrue(sx <= x and x + w <= sx + sw and sy <= y and y + h <= sy + sh, (boxes, search.extents()))
            if i:
                self.assertGreater(x, boxes[i - 1][0])
            self.assertEqual(text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS), i)

    def test_actions_are_listed_once_and_text_fields_are_named(self):
        for node in self.s.all(role="push button", where=lambda n: "showing" in n.states()):
            actions = node.acc.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            self.assertEqual(len(names), len(set(names)), "%r lists %r" % (node.name, names))
        one_line = lambda n: "editable" in n.states() and "multi line" not in n.states()
        unnamed = [n.states() for n in self.s.all(role="text", where=one_line) if not n.name]
        self.assertEqual(unnamed, [])

    def test_alt_down_opens_the_separator_list_without_changing_it(self):
        choice = self.s.find(role="combo box")
        before = choice.name
        self.s.click_node(choice)
        self.assertTrue(live.wait_until(lambda: "expanded" in choice.states(), 3))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: "collapsed" in choice.states(), 3))
        self.assertTrue(live.wait_until(choice.focused, 3))
        self.s.key("alt+Down")
        self.assertTrue(live.wait_until(lambda: "expanded" in choice.states(), 3), choice.states())
        self.assertEqual(choice.name, before)
        self.s.key("Escape")


# The roles of what a user works; none of them may read showing under a dialog's backdrop.
CONTROL_ROLES = ("push button", "toggle button", "check box", "text", "page tab", "combo box", "list item", "list")


def inside(node, ancestor):
    acc = node.acc
    for _ in range(60):
        if acc is None:
            return False
        if acc == ancestor.acc:
            return True
        acc = acc.parent
    return False


class Dialogs(live.LiveTestCase):
    """The settings, about and example dialogs as a screen reader meets them."""

    def setUp(self):
        super().setUp()
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Results", role="list"), 10))

    def showing(self, where=lambda n: True, **kw):
        return self.s.find(where=lambda n: "showing" in n.states() and where(n), **kw)

    def test_each_dialog_holds_its_controls_and_covers_the_window(self):
        def open_settings():
            self.s.key("ctrl+comma")

        def press(name):
            return lambda: self.s.click_node(self.s.find(name=name, role="push button"))

        dialogs = [
            ("Settings", open_settings, [("Close", "push button"), ("Autosave", "check box"), ("Dark", "page tab")]),
            ("About", press("About"), [("Close", "push button"), ("Program page · updates", "push button")]),
            ("Start from an example", press("Examples"), [("Close", "push button"), (live.EXAMPLE, "push button")]),
        ]
        for title, opener, controls in dialogs:
            with self.subTest(dialog=title):
                search = self.s.find(name="Search results", role="text")
                self.s.click_node(search)
                self.assertTrue(live.wait_until(search.focused, 5))
                opener()
                dialog = self.showing(name=title, role="dialog")
                for name, role in controls:
                    control = self.showing(name=name, role=role)
                    self.assertTrue(inside(control, dialog), "%s %r lies outside the dialog" % (role, name))
                # The field below gives the focus up to the dialog while it is open.
                self.assertTrue(live.wait_until(dialog.focused, 5), dialog.states())
                self.assertFalse(search.focused(), search.states())
                outside = [n for n in self.s.all(where=lambda n: n.role in CONTROL_ROLES and "showing" in n.states())
                           if not inside(n, dialog)]
                self.assertEqual(outside, [], "controls under the backdrop read showing")
                # Ctrl+F does not pull the focus under the backdrop.
                self.s.key("ctrl+f")
                self.assertTrue(dialog.focused(), dialog.states())
                self.assertFalse(search.focused(), search.states())
                self.s.key("Escape")
                self.assertTrue(live.wait_until(lambda: not self.s.exists(name=title, role="dialog"), 5))
                # Closed, the dialog gives the focus back to the field, which shows again.
                self.assertTrue(live.wait_until(search.focused, 5), search.states())
                self.assertIn("showing", self.s.find(name="Copy format", role="push button").states())

    def test_accent_swatches_are_named_buttons_that_check(self):
        self.s.key("ctrl+comma")
        dialog = self.showing(name="Settings", role="dialog")
        names = ["Blue", "Green", "Purple", "Orange", "Red", "Teal"]
        swatches = [self.showing(name=name, where=lambda n: n.role in ("push button", "toggle button"))
                    for name in names]
        for swatch in swatches:
            self.assertTrue(inside(swatch, dialog), swatch)
        self.assertEqual([n.name for n in swatches if n.checked()], ["Blue"])
        actions = swatches[3].acc.queryAction()
        press = next(i for i in range(actions.nActions) if actions.getName(i) == "Press")
        actions.doAction(press)
        self.assertTrue(live.wait_until(lambda: [n.name for n in swatches if n.checked()] == ["Orange"], 5),
                        [(n.name, n.states()) for n in swatches])


class Differences(live.LiveTestCase):
    """Smaller things a screen reader heard wrong: events, names and states."""

    def setUp(self):
        super().setUp()
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Results", role="list"), 10))

    def test_closing_a_menu_announces_where_the_keys_go_again(self):
        # Opened from the keyboard: its opener holds the keys and is announced again.
        name_field = next(n for n in self.s.all(role="text", where=lambda n: "showing" in n.states())
                          if n.text() == "City")
        self.s.click_node(name_field)
        self.s.key("Tab")
        self.assertTrue(self.s.wait_focused(lambda n: n.name == "City menu"))
        self.s.key("space")
        self.assertTrue(live.wait_until(lambda: self.s.exists(name="Rename", where=lambda n: "showing" in n.states()), 5))
        # Opened with the pointer while a field holds the keys: the field is announced again.
        search = self.s.find(name="Search results", role="text")
        cases = [(lambda: None, ("push button", "City menu"), "Rename"),
                 (lambda: (self.s.click_node(search), self.s.click_node(self.s.find(name="Export", role="push button"))),
                  ("text", "Search results"), "CSV file (.csv)")]
        for opener, expected, entry in cases:
            with self.subTest(expected=expected):
                opener()
                self.assertTrue(live.wait_until(lambda: self.s.exists(name=entry, where=lambda n: "showing" in n.states()), 5))
                events = FocusEvents()
                self.addCleanup(events.close)
                self.s.key("Down")
                self.assertTrue(events.wait_for(1), events.gained)
                self.assertEqual(events.gained[-1][0], "push button")
                self.s.key("Escape")
                self.assertTrue(live.wait_until(lambda: not self.s.exists(name=entry, where=lambda n: "showing" in n.states()), 5))
                self.assertTrue(events.wait_for(2), events.gained)
                self.assertEqual(events.gained[-1], expected)

    def test_the_separator_list_announces_each_entry_and_the_box_after(self):
        choice = self.s.find(role="combo box")
        self.s.click_node(choice)
        self.assertTrue(live.wait_until(lambda: "expanded" in choice.states(), 5))
        events = FocusEvents()
        self.addCleanup(events.close)
        self.s.key("Down")
        self.assertTrue(events.wait_for(1), events.gained)
        self.assertEqual(events.gained[-1], ("list item", "None"))
        item = self.s.find(name="None", role="list item")
        self.assertIn("selected", item.states())
        self.s.key("Down")
        self.assertTrue(events.wait_for(2), events.gained)
        self.assertEqual(events.gained[-1], ("list item", "Comma ,"))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: "collapsed" in choice.states(), 5))
        self.assertTrue(events.wait_for(3), events.gained)
        self.assertEqual(events.gained[-1][0], "combo box")

    def test_one_escape_closes_one_thing_over_the_separator_list(self):
        choice = self.s.find(role="combo box")
        before = choice.name
        settings_open = lambda: self.s.exists(name="Autosave", role="check box")
        self.s.click_node(choice)
        self.assertTrue(live.wait_until(lambda: "expanded" in choice.states(), 5))
        self.s.key("ctrl+comma")
        self.assertTrue(live.wait_until(settings_open, 5))
        # The dialog takes the keyboard, and a drop-down list closes when its box loses it: the
        # list does not stay open over the dialog's backdrop.
        self.assertTrue(live.wait_until(lambda: "collapsed" in choice.states(), 5), choice.states())
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: not settings_open(), 5))
        self.assertTrue(live.wait_until(choice.focused, 5), choice.states())
        self.assertIn("collapsed", choice.states())
        self.assertEqual(choice.name, before)
        # Without a dialog, Escape closes the list it opened from the keyboard.
        self.s.key("alt+Down")
        self.assertTrue(live.wait_until(lambda: "expanded" in choice.states(), 5))
        self.s.key("Escape")
        self.assertTrue(live.wait_until(lambda: "collapsed" in choice.states(), 5))
        self.assertEqual(choice.name, before)

    def test_a_cards_two_fields_say_which_they_are(self):
        texts = self.s.all(role="text", where=lambda n: "showing" in n.states())
        name_field = next(n for n in texts if n.text() == "City")
        keywords = next(n for n in texts if n.text().startswith("New York"))
        self.assertEqual(name_field.name, "City, group name")
        self.assertEqual(keywords.name, "City, keywords")

    def test_a_disabled_button_reads_visible_but_not_enabled(self):
        delete = self.s.find(name="Delete pattern 1", role="push button")
        states = delete.states()
        self.assertIn("showing", states)
        self.assertIn("visible", states)
        self.assertNotIn("enabled", states)
        self.assertNotIn("sensitive", states)


if __name__ == "__main__":
    live.main()
