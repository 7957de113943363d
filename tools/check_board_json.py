#!/usr/bin/python3
"""Checks a kelno.json: valid under doc/kelno.schema.json and, with --bulletins,
row for row the same places, names and values as each list's .asc bulletin.

    /usr/bin/python3 tools/check_board_json.py [--bulletins DIR] FILE

Needs Debian's python3-jsonschema (hence /usr/bin/python3). Exit code 0: it
holds; 1: it does not (each fault on a line of its own); 2: usage error.
"""

import argparse
import json
import os
import re
import sys

import jsonschema

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "doc", "kelno.schema.json")
# "  %2d. " the name in 35 columns, a blank, the 11-column value, two blanks,
# between the frame's verticals.
ROW = re.compile(r"^ {12}.  ?([ 1][0-9])\. (.{35}) (.{11})  .$")


def bulletin_rows(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp437")
    rows = []
    for line in text.split("\r\n"):
        m = ROW.match(line)
        if m:
            rows.append((int(m.group(1)), m.group(2).rstrip(" "), m.group(3)))
    return rows


def shown_value(row):
    for key in ("kilobytes", "files", "calls", "posts", "downloads"):
        if key in row:
            return ("%10dK" % row[key]) if key == "kilobytes" else (" %10d" % row[key])
    t = row["time"]  # YYYY-MM-DDTHH:MM:SS+HH:MM, the bulletin's MM-DD HH:MM
    return "%s-%s %s:%s" % (t[5:7], t[8:10], t[11:13], t[14:16])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bulletins", metavar="DIR")
    parser.add_argument("file")
    args = parser.parse_args()
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    with open(args.file, "rb") as f:
        raw = f.read()
    faults = []
    try:
        doc = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        print("not JSON: %s" % e)
        return 1
    validator = jsonschema.Draft202012Validator(schema)
    for error in validator.iter_errors(doc):
        faults.append("schema: %s at %s" % (error.message, "/".join(str(p) for p in error.absolute_path)))
    if args.bulletins and not faults:
        for lst in doc["lists"]:
            path = os.path.join(args.bulletins, lst["output"] + ".asc")
            shown = bulletin_rows(path)
            want = [(r["rank"], r["name"], shown_value(r)) for r in lst["rows"]]
            # The empty places: "Nobody" with 0, or a call time "Never".
            filled = [(rank, name, value) for rank, name, value in shown
                      if not (name == "Nobody" and value.strip().rstrip("K") == "0")
                      and not (lst["keyword"] == "LastTen" and value.strip() == "Never")]
            if filled != want:
                faults.append("%s: the bulletin shows %r, the JSON has %r" % (lst["keyword"], filled, want))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
