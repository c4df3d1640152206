"""Files on a real X server, as a new user meets them: each export format and the work in both
formats written through the real file dialog, and the work read back through it unchanged."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavolin_live as live  # noqa: E402


class Base(live.LiveTestCase):
    def showing(self, name, role=None):
        return self.s.exists(name=name, role=role, where=lambda n: "showing" in n.states())

    def group_texts(self):
        # The keywords editors in the cards' order, also those scrolled out of the groups' strip.
        return [n.text() for n in self.s.all(role="text", where=lambda n: "multi line" in n.states())]

    def open_example(self):
        self.s.open_example()
        self.assertTrue(live.wait_until(lambda: self.showing("City menu", "push button"), 5))
        time.sleep(0.5)


class RoundTrips(Base):
    def test_each_export_format_is_written(self):
        # (menu entry, name typed, files expected); a result within one part is written whole
        cases = [("Text file (.txt)", "r.txt", ["r.txt"]), ("Excel file (.xlsx)", "r.xlsx", ["r.xlsx"]),
                 ("CSV file (.csv)", "r.csv", ["r.csv"]), ("10,000 per file", "part.txt", ["part.txt"])]
        self.open_example()
        out = os.path.join(self.s.dir, "out")
        os.makedirs(out)
        for entry, name, expected in cases:
            with self.subTest(entry=entry):
                self.s.click_node(self.s.find(name="Export"))
                self.s.click_node(self.s.find(name=entry, where=lambda n: "showing" in n.states()))
                self.s.answer_file_dialog(os.path.join(out, name))
                self.s.key("Escape")
                for f in expected:
                    self.assertTrue(live.wait_until(lambda: os.path.exists(os.path.join(out, f)), 5), f)
        with open(os.path.join(out, "r.txt"), encoding="utf-8") as f:
            lines = [line for line in f.read().splitlines() if line]
        self.assertEqual(len(lines), 240)  # 8 cities × 5 services × (5 modifiers or none)

    def test_work_reads_back_from_both_formats(self):
        self.open_example()
        saved = self.group_texts()
        self.assertEqual(len(saved), 3)
        out = os.path.join(self.s.dir, "out")
        os.makedirs(out)
        for name in ["work.txt", "work.json"]:
            with self.subTest(format=name):
                # A work read from a file saves back to it without asking: start from the example.
                self.s.key("ctrl+n")
                self.assertTrue(live.wait_until(lambda: not self.showing("City menu", "push button"), 3))
                self.open_example()
                self.s.key("ctrl+shift+s")
                self.s.answer_file_dialog(os.path.join(out, name))
                self.assertTrue(live.wait_until(lambda: os.path.exists(os.path.join(out, name)), 5))
                self.s.key("ctrl+n")
                self.assertTrue(live.wait_until(lambda: not self.showing("City menu", "push button"), 3))
                self.s.key("ctrl+o")
                self.s.answer_file_dialog(os.path.join(out, name))
                self.assertTrue(live.wait_until(lambda: self.showing("City menu", "push button"), 3))
                self.assertBecomes(self.group_texts, saved)


class Imports(Base):
    """Keyword files as spreadsheets and editors save them, imported under the English UI."""

    def import_file(self, path):
        self.s.click_node(self.s.find(name="Import file", role="push button"))
        self.s.answer_file_dialog(path)

    def test_legacy_utf16_and_binary_files(self):
        notices = live.Notices()
        self.addCleanup(notices.close)
        folder = os.path.join(self.s.dir, "in")
        os.makedirs(folder)
        files = {
            # A Korean spreadsheet's CSV (CP949), read right whatever the UI language.
            "regions.csv": "서울,인테리어\r\n강남,피부과\r\n부산,치과\r\n대구,맛집\r\n인천,카페\r\n".encode("cp949"),
            # Two words that read as Korean in CP949 and as Chinese in GBK: refused, not guessed.
            "short.csv": "한국어,서울\r\n".encode("cp949"),
            # A spreadsheet's "Unicode text": UTF-16 LE with its byte order mark.
            "unicode.txt": b"\xff\xfe" + "부산\t대구\r\n".encode("utf-16-le"),
            # No text at all.
            "bytes.txt": b"a\x00b\x00\x01",
        }
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        self.import_file(os.path.join(folder, "regions.csv"))
        self.assertTrue(notices.seen("Imported 2 groups from 'regions.csv'"))
        self.assertBecomes(lambda: self.group_texts()[:2], ["서울\n강남\n부산\n대구\n인천", "인테리어\n피부과\n치과\n맛집\n카페"])
        self.import_file(os.path.join(folder, "unicode.txt"))
        self.assertTrue(notices.seen("Imported 2 groups from 'unicode.txt'"))
        self.assertBecomes(lambda: self.group_texts()[3:5], ["부산", "대구"])
        before = self.group_texts()
        self.import_file(os.path.join(folder, "short.csv"))
        self.assertTrue(notices.seen(
            "Could not tell the text encoding of 'short.csv', so it was not read. Save it as UTF-8 and try again"))
        self.assertEqual(self.group_texts(), before)
        self.import_file(os.path.join(folder, "bytes.txt"))
        self.assertTrue(notices.seen("'bytes.txt' holds characters that are not text; nothing was imported"))
        self.assertEqual(self.group_texts(), before)


if __name__ == "__main__":
    live.main()
