#!/usr/bin/python3
"""Checks a kelno.json: valid under doc/kelno.schema.json and, with --bulletins,
row for row the same places, names and values as each list's .asc bulletin
(Totals: the same labels and counts; Hours: the "since" line and bars that
agree with the minutes, and no bulletin when the log was not read).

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
# A Totals row: six blanks where the rank stands, the label, the value.
LABEL_ROW = re.compile(r"^ {12}. {6}(\S.{34}) (.{11})  .$")
# The Hours chart: 24 bars of two columns, centred in the 55 (four blanks
# before them), eight rows of full and lower half blocks.
CHART_ROW = re.compile("^ {12}. {4}([ \u2588\u2584]{48}) {3}.$")
SINCE = re.compile(r"since ([0-9]{2})-([0-9]{2})-([0-9]{2}) ")


def bulletin_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("cp437").split("\r\n")


def bulletin_rows(path):
    rows = []
    for line in bulletin_lines(path):
        m = ROW.match(line)
        if m:
            rows.append((int(m.group(1)), m.group(2).rstrip(" "), m.group(3)))
    return rows


def shown_value(row):
    for key in ("kilobytes", "files", "calls", "posts", "downloads"):
        if key in row:
            return ("%10dK" % row[key]) if key == "kilobytes" else (" %10d" % row[key])
    if "firstCall" in row:  # YYYY-MM-DD, the bulletin's MM-DD-YY
        d = row["firstCall"]
        return "   %s-%s-%s" % (d[5:7], d[8:10], d[2:4])
    t = row["time"]  # YYYY-MM-DDTHH:MM:SS+HH:MM, the bulletin's MM-DD HH:MM
    return "%s-%s %s:%s" % (t[5:7], t[8:10], t[11:13], t[14:16])


def totals_faults(lst, path):
    shown = []
    for line in bulletin_lines(path):
        m = LABEL_ROW.match(line)
        if m:
            shown.append((m.group(1).rstrip(" "), m.group(2)))
    want = [(r["label"], "%11s" % "-" if r["count"] is None else " %10d" % r["count"]) for r in lst["totals"]]
    if shown != want:
        return ["Totals: the bulletin shows %r, the JSON has %r" % (shown, want)]
    return []


def hours_faults(lst, path):
    """The bars against the minutes: none for an hour of none, the busiest
    hour's full, and a busier hour's never lower; the "since" line's date."""
    hours = lst["hours"]
    if hours is None:
        return ["Hours: the JSON has no log, but %s is there" % path] if os.path.exists(path) else []
    lines = bulletin_lines(path)
    chart = [m.group(1) for m in (CHART_ROW.match(line) for line in lines) if m]
    if len(chart) != 8:
        return ["Hours: %d chart rows in the bulletin" % len(chart)]
    heights = []
    for hour in range(24):
        column = [row[2 * hour] for row in chart]
        heights.append(sum(2 if c == "\u2588" else 1 if c == "\u2584" else 0 for c in column))
    faults = []
    minutes = hours["minutes"]
    busiest = max(minutes)
    for hour, (m, h) in enumerate(zip(minutes, heights)):
        if (m == 0) != (h == 0) or (m == busiest and m != 0 and h != 16):
            faults.append("Hours: hour %d of %d minutes has a bar of %d halves" % (hour, m, h))
        for other in range(24):
            if m > minutes[other] and h < heights[other]:
                faults.append("Hours: hour %d (%d minutes) is below hour %d (%d)" % (hour, m, other, minutes[other]))
    since = [SINCE.search(line) for line in lines]
    shown = [m.groups() for m in since if m]
    if hours["since"] is not None:
        d = hours["since"]
        if shown != [(d[5:7], d[8:10], d[2:4])]:
            faults.append("Hours: the bulletin's start date %r is not the JSON's %s" % (shown, d))
    return faults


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
            if lst["keyword"] == "Totals":
                faults += totals_faults(lst, path)
                continue
            if lst["keyword"] == "Hours":
                faults += hours_faults(lst, path)
                continue
            shown = bulletin_rows(path)
            want = [(r["rank"], r["name"], shown_value(r)) for r in lst["rows"]]
            # The empty places: "Nobody" with 0 (NewUsers: no date), or a call time "Never".
            filled = [(rank, name, value) for rank, name, value in shown
                      if not (name == "Nobody" and value.strip().rstrip("K") in ("0", ""))
                      and not (lst["keyword"] == "LastTen" and value.strip() == "Never")]
            if filled != want:
                faults.append("%s: the bulletin shows %r, the JSON has %r" % (lst["keyword"], filled, want))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
