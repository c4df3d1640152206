#!/usr/bin/env python3
"""Reads a workbook back as a spreadsheet program would, with readers of its own: Python's ZIP
reader (which checks every member's CRC) and its strict XML parser (expat, which refuses any
character XML 1.0 cannot hold). Prints one JSON array per line:

  ["member", name]                                  every archive member, in archive order
  ["sheet", number, name, column_a_width]           every sheet, in workbook order
  ["cell", number, ref, bold, type, value]          every cell of that sheet, in sheet order

type is the cell's t attribute ("n" when absent); value is the cell's text with the format's
_xHHHH_ escapes decoded, or the number as written. Exits with status 1 and a message on any
damage."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET
import xml.parsers.expat

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def emit(*values):
    sys.stdout.write(json.dumps(list(values)) + "\n")


def decoded(text):
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


def main(path):
    archive = zipfile.ZipFile(path)
    damaged = archive.testzip()
    if damaged is not None:
        raise SystemExit("bad CRC in " + damaged)
    for info in archive.infolist():
        emit("member", info.filename)
        # Every part must be well-formed; the sheets are parsed below, as a stream.
        if info.filename.endswith((".xml", ".rels")) and not info.filename.startswith("xl/worksheets/"):
            ET.fromstring(archive.read(info))

    targets = {}
    for rel in ET.fromstring(archive.read("xl/_rels/workbook.xml.rels")).iter(PKG_REL + "Relationship"):
        targets[rel.get("Id")] = "xl/" + rel.get("Target")

    styles = ET.fromstring(archive.read("xl/styles.xml"))
    bold_fonts = [font.find(MAIN + "b") is not None for font in styles.find(MAIN + "fonts")]
    bold_styles = [bold_fonts[int(xf.get("fontId", "0"))] for xf in styles.find(MAIN + "cellXfs")]

    workbook = ET.fromstring(archive.read("xl/workbook.xml"))
    for number, sheet in enumerate(workbook.find(MAIN + "sheets"), start=1):
        part = targets[sheet.get(REL + "id")]
        with archive.open(part) as stream:
            read_sheet(stream, number, sheet.get("name"), bold_styles)


def read_sheet(stream, number, name, bold_styles):
    """Streams one sheet through expat and prints its cells."""
    parser = xml.parsers.expat.ParserCreate()
    parser.buffer_text = True
    out = []
    state = {"width": "", "cell": None, "text": None, "value": []}

    def start(tag, attrs):
        if tag == "col" and attrs.get("min") == "1":
            state["width"] = attrs.get("width", "")
        elif tag == "sheetData":  # the columns come before the cells
            emit("sheet", number, name, state["width"])
        elif tag == "c":
            state["cell"] = (attrs.get("r"), bold_styles[int(attrs.get("s", "0"))], attrs.get("t", "n"))
            state["value"] = []
        elif tag in ("t", "v") and state["cell"] is not None:
            state["text"] = state["value"]

    def end(tag):
        if tag in ("t", "v"):
            state["text"] = None
        elif tag == "c":
            ref, bold, kind = state["cell"]
            value = "".join(state["value"])
            if kind == "inlineStr":
                value = decoded(value)
            out.append('["cell",%d,%s,%s,%s,%s]' % (number, json.dumps(ref), "true" if bold else "false",
                                                   json.dumps(kind), json.dumps(value)))
            state["cell"] = None
            if len(out) >= 4096:
                sys.stdout.write("\n".join(out) + "\n")
                out.clear()

    def text(data):
        if state["text"] is not None:
            state["text"].append(data)

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = text
    parser.ParseFile(stream)
    if out:
        sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except SystemExit:
        raise
    except Exception as error:  # any damage a reader would refuse
        raise SystemExit("unreadable workbook: %s: %s" % (type(error).__name__, error))
