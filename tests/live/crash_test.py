"""Crashes while typing: the program is killed (SIGKILL) at random moments of steady typing, with
automatic saves under way. Every start finds a whole automatic save, and at most five seconds of
steady typing are lost however the typing went on."""

import glob
import json
import os
import random
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402

KEY_SECONDS = 0.15  # one key every 150 ms
LOST_LIMIT_SECONDS = 5.0


class SteadyTyping(live.LiveTestCase):
    def editor(self):
        areas = [n for n in self.s.all(role="text", where=lambda n: "showing" in n.states()) if n.extents()[3] > 100]
        return min(areas, key=lambda n: n.extents()[0])

    def autosave(self):
        found = glob.glob(os.path.join(self.s.dir, "cfg", "**", "autosave.json"), recursive=True)
        if not found:
            return None
        with open(found[0], encoding="utf-8") as f:
            return json.load(f)  # a torn file fails here

    def test_a_kill_loses_at_most_five_seconds_of_typing(self):
        rng = random.Random(int(os.environ.get("TVL_LIVE_SEED", "17")))
        typed = ""
        for round_ in range(3):
            with self.subTest(round=round_):
                self.assertBecomes(lambda: self.editor().text(), typed, msg="the start did not bring back the saved text")
                editor = self.editor()
                self.s.click_node(editor)
                self.s.key("ctrl+End")
                # Typing goes on without the pause the automatic save's delay waits for.
                stop = time.monotonic() + rng.uniform(7.0, 14.0)
                while time.monotonic() < stop:
                    letter = chr(ord("a") + len(typed) % 26)
                    self.s.xdo("type", "--delay", "0", letter)
                    typed += letter
                    time.sleep(KEY_SECONDS)
                received = len(editor.text())  # what the program holds at the kill
                os.killpg(self.s.app.pid, signal.SIGKILL)
                self.s.app.wait()
                saved = self.autosave()
                self.assertIsNotNone(saved, "no automatic save after %d keys" % received)
                text = saved["groups"][0]["text"]
                self.assertTrue(typed.startswith(text), "the saved text is no earlier state of the typing")
                lost = received - len(text)
                self.assertLessEqual(lost * KEY_SECONDS, LOST_LIMIT_SECONDS + KEY_SECONDS,
                                     "%d keys lost of %d" % (lost, received))
                typed = text
                self.s.start()


if __name__ == "__main__":
    live.main()
