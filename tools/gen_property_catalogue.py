#!/usr/bin/env python3
"""Generates the property catalogue table from the property reference tables.

Usage: gen_property_catalogue.py REFERENCE.md OUTPUT_DIR

REFERENCE.md holds, for every property class, a heading line of the form
    Class type N, `PZ_CT_NAME` (abbreviation XX; ...); K properties in this order:
followed by a Markdown table "| ID | Constant | Type | Default text | Meaning |", and
one class-type table "| Class type | Constant | Abbr. | Contexts | Configures | Property IDs | Rows in |"
whose row order is the registration order of the classes.

Writes into OUTPUT_DIR:
    PZOPropertyIDs.h             the class-type and property ID constants
    PZOPropertyCatalogueData.inc the class-type records and the catalogue rows, in registration order

The build does not run this script; its output is committed and reviewed like any source.
"""
import re
import sys
from pathlib import Path

TYPE_CODES = {  # second word of a constant name -> value type name used in the tables
    "PI": "Int", "PF": "Float", "PB": "Bool", "PV": "Vector", "PM": "Matrix", "PS": "String",
    "PC": "Color", "PR": "ResultID", "PP": "Pointer", "PN": "Pointer", "PG": "Pointer",
    "PT": "Color (RGBA)", "PA": "PartItem",
}
EXPECTED_PROPERTIES = 599
EXPECTED_CLASSES = 27
CONTEXT_TEXT_SIZE = 401
DESCRIPTION_SIZE = 501


def fail(message):
    sys.exit("gen_property_catalogue: " + message)


def cells(line):
    parts = line.strip().split("|")
    if len(parts) < 3 or parts[0] or parts[-1]:
        fail("not a table row: " + line)
    return [p.strip() for p in parts[1:-1]]


def rs_hash(text):
    """The library's string hash (RS): bytes taken as signed, 32-bit wrap-around."""
    h, a = 0, 63689
    for b in text.encode("utf-8"):
        sb = b - 256 if b > 127 else b
        h = (h * a + sb) & 0xFFFFFFFF
        a = (a * 378551) & 0xFFFFFFFF
    return h


def c_string(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"')
    if any(ord(ch) < 32 for ch in out):
        fail("control character in text: " + text)
    return '"' + out + '"'


def sentence(text):
    # Cross-references to other sections of the reference, such as "(Section 1.23)", are dropped.
    text = re.sub(r"\s*\([A-Z][a-z]+ \d+\.\d+\)", "", text)
    return text[:1].upper() + text[1:] if text else text


def split_top_level(text):
    """Splits "0 a, 1 b (x, y), 2 c" at the commas that start a new numbered item."""
    items, depth, start = [], 0, 0
    for i, ch in enumerate(text):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "," and depth == 0 and re.match(r", \d+ ", text[i:]):
            items.append(text[start:i].strip())
            start = i + 1
    items.append(text[start:].strip())
    return items


def parse_class_table(lines):
    header = "| Class type | Constant | Abbr. | Contexts | Configures | Property IDs | Rows in |"
    try:
        at = lines.index(header)
    except ValueError:
        fail("class-type table not found")
    records = []
    for line in lines[at + 2:]:
        if not line.startswith("|"):
            break
        c = cells(line)
        m = re.fullmatch(r"(\d+): (.*)", c[3])
        n = re.search(r"\((\d+)\)$", c[5])
        if not m or not n:
            fail("class-type row: " + line)
        records.append({
            "type": int(c[0]), "name": c[1].strip("`"), "abbr": c[2],
            "contexts": int(m.group(1)), "context_items": split_top_level(m.group(2)),
            "configures": c[4], "count": int(n.group(1)),
        })
    return records


def parse_class_rows(lines):
    head = re.compile(r"Class type (\d+), `(PZ_CT_\w+)` \(abbreviation (\w+);.*\); "
                      r"(\d+) properties in this order:$")
    rows, i = {}, 0
    while i < len(lines):
        m = head.match(lines[i])
        if not m:
            i += 1
            continue
        ctype, name, abbr, count = int(m.group(1)), m.group(2), m.group(3), int(m.group(4))
        i += 1
        while i < len(lines) and not lines[i].startswith("| ID |"):
            i += 1
        i += 2  # header and separator
        props = []
        while i < len(lines) and lines[i].startswith("|"):
            c = cells(lines[i])
            if len(c) != 5:
                fail("property row: " + lines[i])
            default = "" if c[3] == "(empty)" else c[3]
            props.append({"id": int(c[0]), "name": c[1], "type": c[2], "default": default, "meaning": c[4]})
            i += 1
        if len(props) != count:
            fail(f"{name}: {len(props)} rows, heading says {count}")
        if ctype in rows:
            fail(f"class type {ctype} listed twice")
        rows[ctype] = {"name": name, "abbr": abbr, "props": props}
    return rows


def check(records, rows):
    if len(records) != EXPECTED_CLASSES:
        fail(f"{len(records)} class types, expected {EXPECTED_CLASSES}")
    total, ids, hashes = 0, set(), {}
    for rec in records:
        cls = rows.get(rec["type"])
        if cls is None:
            fail(f"no rows for class type {rec['type']}")
        if cls["name"] != rec["name"] or cls["abbr"] != rec["abbr"]:
            fail(f"class type {rec['type']}: heading and class-type table differ")
        if len(cls["props"]) != rec["count"]:
            fail(f"{rec['name']}: {len(cls['props'])} rows, class-type table says {rec['count']}")
        for p in cls["props"]:
            words = p["name"].split("_")
            if len(words) < 4 or words[0] != "PZ" or words[2] != rec["abbr"]:
                fail(f"{p['name']}: not a constant of class {rec['abbr']}")
            want = TYPE_CODES.get(words[1])
            if want is None or p["type"].removesuffix(" list") != want:
                fail(f"{p['name']}: type column {p['type']} does not match code {words[1]}")
            if p["id"] in ids:
                fail(f"property ID {p['id']} twice")
            ids.add(p["id"])
            h = rs_hash(p["name"])
            if h in hashes:
                fail(f"{p['name']} and {hashes[h]} share a hash")
            hashes[h] = p["name"]
            if len(sentence(p["meaning"]).encode()) == 0:
                fail(f"{p['name']}: no meaning")
        total += len(cls["props"])
    if total != EXPECTED_PROPERTIES:
        fail(f"{total} properties, expected {EXPECTED_PROPERTIES}")
    if set(rows) != {r["type"] for r in records}:
        fail("class headings and class-type table list different class types")


def context_text(rec, by_abbr):
    items = []
    for item in rec["context_items"]:
        if item.startswith("the four of the legend"):
            items.extend(context_text(by_abbr["CL"], by_abbr).split("<br>"))
            continue
        m = re.fullmatch(r"(\d+) (.*)", item)
        if not m:
            fail(f"{rec['name']}: context item '{item}'")
        items.append(f"{m.group(1)}: {m.group(2)}")
    if len(items) != rec["contexts"]:
        fail(f"{rec['name']}: {len(items)} context items, count says {rec['contexts']}")
    return "<br>".join(items)


def generate(records, rows, out_dir):
    by_abbr = {r["abbr"]: r for r in records}
    ids_lines = [
        "// Class-type and property ID constants of the property catalogue.",
        "// Generated by tools/gen_property_catalogue.py from the property reference tables; do not edit.",
        "#pragma once",
        "",
        "enum PZPropertyClassType",
        "{",
        "    PZ_CT_VIEW_CASE = 100,",
    ]
    for rec in sorted(records, key=lambda r: r["type"]):
        ids_lines.append(f"    {rec['name']} = {rec['type']},")
    ids_lines += ["};", "", "enum PZPropertyID", "{"]
    data_lines = [
        "// The class-type records and the rows of the property catalogue, in registration order.",
        "// Generated by tools/gen_property_catalogue.py from the property reference tables; do not edit.",
        "// Included once, by files/PZOAPIProperties.cpp.",
        "",
        "static const PZAPIClassTypeInfo kClassTypeTable[] = {",
    ]
    for rec in records:
        ctx = context_text(rec, by_abbr)
        desc = sentence(rec["configures"]) + "."
        if len(ctx.encode()) >= CONTEXT_TEXT_SIZE or len(desc.encode()) >= DESCRIPTION_SIZE:
            fail(f"{rec['name']}: context or description text too long")
        data_lines.append(f"    {{{rec['type']}, {c_string(rec['name'])}, {c_string(rec['abbr'])},")
        data_lines.append(f"     {c_string(ctx)},")
        data_lines.append(f"     {c_string(desc)}}},")
    data_lines += ["};", "", "static const PZCatalogueRow kCatalogueRows[] = {"]
    for rec in records:
        data_lines.append(f"    // {rec['name']}")
        ids_lines.append(f"    // {rec['name']}")
        for p in rows[rec["type"]]["props"]:
            ids_lines.append(f"    {p['name']} = {p['id']},")
            data_lines.append(f"    {{{p['id']}, {c_string(p['name'])}, {c_string(p['default'])},")
            data_lines.append(f"     {c_string(sentence(p['meaning']))}}},")
    ids_lines += ["};", ""]
    data_lines += ["};", ""]
    (out_dir / "PZOPropertyIDs.h").write_text("\n".join(ids_lines))
    (out_dir / "PZOPropertyCatalogueData.inc").write_text("\n".join(data_lines))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    lines = Path(sys.argv[1]).read_text(encoding="utf-8").splitlines()
    records = parse_class_table(lines)
    rows = parse_class_rows(lines)
    check(records, rows)
    generate(records, rows, Path(sys.argv[2]))
    print(f"{sum(len(c['props']) for c in rows.values())} properties in {len(records)} class types")


if __name__ == "__main__":
    main()
