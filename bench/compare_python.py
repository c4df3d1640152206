#!/usr/bin/env python3
"""What a user would otherwise write: every combination with itertools.product, joined, repeats
dropped in order, sorted by UTF-8 bytes. Reads the work written by engine_compare_driver emit."""
import itertools
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    work = json.load(f)
sep = work["separator"]
keywords = []
for pattern in work["patterns"]:
    for combo in itertools.product(*pattern):
        keywords.append(sep.join(w for w in combo if w))
unique = list(dict.fromkeys(keywords))
unique.sort(key=lambda k: k.encode("utf-8"))
print("rows", len(unique))
