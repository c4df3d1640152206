#!/usr/bin/env python3
"""Compares qmllint's warnings with the ones allowed to stay (scripts/qmllint-allowed.txt) and
fails on any other: a new warning, one more of an allowed kind, or an allowed one that is gone
(its entry then leaves the list, so that the list says what stays and why).

Usage: qmllint_gate.py <qmllint output> <allowed list> <source folder>"""

import collections
import re
import sys


def warnings(log, source):
    """(file, message) of each warning or error, without its line and column."""
    found = collections.Counter()
    prefix = source.rstrip("/") + "/"
    for line in log.splitlines():
        kind = next((k for k in ("Warning: ", "Error: ") if line.startswith(k)), None)
        if kind is None:
            continue
        text = line[len(kind):].replace(prefix, "")
        match = re.match(r"(\S+\.qml):\d+:\d+: (.*)$", text)
        found[(match.group(1), match.group(2)) if match else ("", text)] += 1
    return found


def allowed(path):
    """(file, message) -> count, from lines "count | file | message | why"."""
    entries = collections.Counter()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split(" | ")]
            if len(parts) != 4 or not parts[0].isdigit() or not parts[3]:
                sys.exit("%s:%d: expected 'count | file | warning | why it stays'" % (path, number))
            entries[(parts[1], parts[2])] += int(parts[0])
    return entries


def main():
    log_path, allowed_path, source = sys.argv[1:4]
    with open(log_path, encoding="utf-8", errors="replace") as f:
        seen = warnings(f.read(), source)
    listed = allowed(allowed_path)
    faults = []
    for key, count in sorted(seen.items()):
        if count > listed.get(key, 0):
            faults.append("not allowed: %d × %s: %s (%d listed)" % (count, key[0], key[1], listed.get(key, 0)))
    for key, count in sorted(listed.items()):
        if seen.get(key, 0) < count:
            faults.append("listed but gone: %d × %s: %s (%d seen); correct %s" % (
                count, key[0], key[1], seen.get(key, 0), allowed_path))
    print("qmllint: %d warnings, %d allowed with their reasons in %s" % (
        sum(seen.values()), sum(min(c, listed.get(k, 0)) for k, c in seen.items()), allowed_path))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
