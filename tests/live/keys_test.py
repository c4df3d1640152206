"""Keys on a real X server: shortcuts, held keys, popups, dialogs and keyboard layouts."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402


class Shortcuts(live.LiveTestCase):
    def dedup(self):
        return self.s.find(name="No duplicates", role="check box").checked()

    def test_ctrl_d_flips_no_duplicates_from_the_window(self):
        before = self.dedup()
        self.s.key("ctrl+d")
        self.assertEqual(live.wait_until(lambda: self.dedup() != before, 2), True)
        self.s.key("ctrl+d")
        self.assertTrue(live.wait_until(lambda: self.dedup() == before, 2))


if __name__ == "__main__":
    live.main()
