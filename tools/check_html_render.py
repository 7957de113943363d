#!/usr/bin/env python3
"""Browser check of kelno-view's HTML page.

Writes a bulletin of known colours, has kelno-view turn it into a page, lets
headless Chromium draw the page and checks the colour of known cells in the
screenshot against the DOS palette: full blocks (0xDB) for foregrounds,
blanks for backgrounds, bright and normal halves, the 80th column.

    python3 tools/check_html_render.py --viewer build/kelno-view [--skip-without-browser]
        [--kelno build/kelno --samplebbs build/kelno-samplebbs [--self-test]] [--keep DIR]

With --kelno and --samplebbs it then checks kelno.html of a sample board:
each panel's text as the browser shows it is its .asc less the clear-screen
and pause bytes, no console line, no request, html5lib finds no error.
--self-test shows instead that the panel check fails when one name of one
panel is changed, on a copy of the page and on a copy of its .asc.

Exit code 0: every cell has its colour (or no browser and the skip was asked
for); 1: a cell is wrong, the page could not be made or drawn, or there is
no browser and no skip was asked for; 2: usage error.
Only the standard library is used; the PNG is decoded here with zlib.
"""

import argparse
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WINDOW = (1000, 600)
TOLERANCE = 12  # per channel; cell centres are flat colour, so this is slack

ESC = b"\x1b"


def sgr(params):
    return ESC + b"[" + params.encode("ascii") + b"m"




def build_bulletin():
    """The test bulletin's bytes and the cells to check."""
    rows = []
    cases = []

    def run(row, col, params, kind, count, colour):
        glyph = b"\xdb" if kind == "fg" else b" "
        rows[row].append(sgr(params) + glyph * count)
        cases.append((row, col, count, kind, colour, params))

    rows.append([])
    run(0, 0, "0;1;33;44", "fg", 10, "#FFFF55")  # bright yellow: intensity on brown
    run(0, 10, "0;33;44", "fg", 5, "#AA5500")  # brown
    run(0, 15, "0;37;41", "bg", 5, "#AA0000")  # red background
    run(0, 20, "0;1;32;40", "fg", 5, "#55FF55")  # light green
    run(0, 25, "0;32;40", "fg", 5, "#00AA00")  # green
    rows.append([])
    run(1, 0, "0;1;30;40", "fg", 5, "#555555")  # dark grey: intensity on black
    run(1, 5, "0;36;40", "fg", 5, "#00AAAA")  # cyan
    run(1, 10, "0;1;37;45", "bg", 5, "#AA00AA")  # magenta background; SGR 1 is no bright background
    run(1, 15, "0;1;34;40", "fg", 5, "#5555FF")  # light blue
    run(1, 20, "0;34;47", "bg", 5, "#AAAAAA")  # grey background
    run(1, 25, "0;1;35;40", "fg", 5, "#FF55FF")  # light magenta
    rows.append([])
    # The SGR forms of the bulletins: background alone, intensity with a colour.
    rows[2].append(sgr("0;37;40") + b" " * 12)
    run(2, 12, "44", "bg", 6, "#0000AA")  # ESC[44m keeps the foreground
    run(2, 18, "1;31", "fg", 6, "#FF5555")  # ESC[1;31m over the blue background
    run(2, 24, "0", "fg", 4, "#AAAAAA")  # reset: grey on black
    run(2, 28, "1;36", "fg", 4, "#55FFFF")
    run(2, 32, "0;1;37;40", "fg", 4, "#FFFFFF")
    rows.append([])
    # A frame line to the 80th column, then a blank of cyan background there.
    rows[3].append(sgr("0;37;40") + b"\xc9" + b"\xcd" * 74)
    run(3, 75, "0;37;46", "bg", 5, "#00AAAA")
    rows.append([])
    run(4, 0, "0;31;40", "fg", 3, "#AA0000")
    run(4, 3, "0;35;40", "fg", 3, "#AA00AA")
    run(4, 6, "0;30;47", "fg", 3, "#000000")
    run(4, 9, "0;1;33;41", "bg", 3, "#AA0000")
    data = b"\r\n".join(b"".join(r) for r in rows) + b"\r\n" + sgr("40")
    return data, cases


def find_browser():
    for name in (os.environ.get("CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome",
                 "google-chrome-stable"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def browser_command(browser, profile, extra):
    cmd = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
           "--hide-scrollbars", "--force-device-scale-factor=1",
           "--window-size=%d,%d" % WINDOW]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        cmd.append("--no-sandbox")
    return cmd + extra


def run_browser(browser, work, extra, what):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    try:
        done = subprocess.run(browser_command(browser, profile, extra), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
    except subprocess.TimeoutExpired:
        raise SystemExit("check_html_render: the browser took too long to %s" % what)
    if done.returncode != 0:
        sys.stderr.write(done.stderr.decode("utf-8", "replace"))
        raise SystemExit("check_html_render: the browser failed to %s (exit %d)" % (what, done.returncode))
    return done.stdout


MEASURE_SCRIPT = """
<script>
(function () {
  var rows = document.querySelectorAll("pre.screen span.row");
  var out = [];
  for (var i = 0; i < rows.length; i++) {
    var runs = rows[i].querySelectorAll("span");
    var first = runs[0].getBoundingClientRect();
    var last = runs[runs.length - 1].getBoundingClientRect();
    var box = rows[i].getBoundingClientRect();
    out.push({left: first.left, right: last.right, top: box.top, bottom: box.bottom});
  }
  document.body.setAttribute("data-measure", JSON.stringify(out));
})();
</script>
"""


def measure(browser, work, page_path):
    """Cell geometry of the page's rows, from the browser's own layout."""
    with open(page_path, "r", encoding="utf-8") as f:
        page = f.read()
    probe = os.path.join(work, "probe.html")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(page.replace("</body>", MEASURE_SCRIPT + "</body>"))
    dom = run_browser(browser, work, ["--dump-dom", "file://" + probe], "lay out the page").decode("utf-8")
    m = re.search(r'data-measure="([^"]*)"', dom)
    if not m:
        raise SystemExit("check_html_render: the page's rows could not be measured")
    return json.loads(html.unescape(m.group(1)))


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("check_html_render: the screenshot is not a PNG")
    pos = 8
    idat = b""
    width = height = depth = colour = interlace = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise SystemExit("check_html_render: unexpected PNG form (depth %s, colour type %s)" % (depth, colour))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    pixels = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        filt = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 0xFF
            elif filt == 2:
                line[i] = (line[i] + b) & 0xFF
            elif filt == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        pixels.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, pixels


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


PANEL_SCRIPT = """
<script>
(function () {
  var out = [];
  var panels = document.querySelectorAll("section pre.screen");
  for (var i = 0; i < panels.length; i++) out.push(panels[i].innerText);
  document.body.setAttribute("data-panels", JSON.stringify(out));
})();
</script>
"""


def asc_panel(path):
    """An .asc bulletin as the page shows it: no clear-screen byte, no pause prompt line."""
    with open(path, "rb") as f:
        text = f.read().replace(b"\x0c", b"").decode("cp437")
    lines = text.split("\r\n")
    if lines and lines[-1].endswith("\x01"):
        lines.pop()
    return [line.rstrip(" ") for line in lines]


def make_board(args, work):
    """A sample board with every list, run once with --web: (board, web directory, kelno.html)."""
    board = os.path.join(work, "board")
    web = os.path.join(board, "www")
    subprocess.run([args.samplebbs, board], check=True, stdout=subprocess.DEVNULL)
    os.makedirs(web)
    env = dict(os.environ, KELNO_DRIVE_C=board, RA="C:\\RA")
    subprocess.run([os.path.abspath(args.kelno), "-q", "--web", web], check=True, cwd=os.path.join(board, "RA"), env=env)
    return board, web, os.path.join(web, "kelno.html")


def panel_failures(browser, work, page, txt, lists):
    """Each panel of the page as the browser shows its text, against the .asc in txt of its list."""
    failures = []
    probe = os.path.join(os.path.dirname(page), "probe.html")
    with open(page, encoding="utf-8") as f:
        markup = f.read()
    with open(probe, "w", encoding="utf-8") as f:
        f.write(markup.replace("</body>", PANEL_SCRIPT + "</body>"))
    dom = run_browser(browser, work, ["--dump-dom", "file://" + probe], "read the panels").decode("utf-8")
    os.remove(probe)
    m = re.search(r'data-panels="([^"]*)"', dom)
    panels = json.loads(html.unescape(m.group(1))) if m else []
    if len(lists) != 12:
        failures.append("kelno.json has %d lists, not the sample board's 12" % len(lists))
    # An Hours list whose log was not read has no bulletin, and no panel.
    lists = [lst for lst in lists if not (lst["keyword"] == "Hours" and lst["hours"] is None)]
    if len(panels) != len(lists):
        failures.append("the page has %d panels for %d lists" % (len(panels), len(lists)))
    for text, lst in zip(panels, lists):
        got = [line.rstrip(" ") for line in text.rstrip("\n").split("\n")]
        want = asc_panel(os.path.join(txt, lst["output"] + ".asc"))
        while want and want[-1] == "":
            want.pop()
        while got and got[-1] == "":
            got.pop()
        if got != want:
            failures.append("panel %s differs from its .asc:\n%r\n%r" % (lst["keyword"], got, want))
    return failures


def self_test(args, browser, work):
    """The panel check on the run's page passes, and fails on a copy of the page and on a copy of
    the .asc bulletins where one name of one panel is changed."""
    board, web, page = make_board(args, work)
    txt = os.path.join(board, "RA", "TXT")
    with open(os.path.join(web, "kelno.json"), encoding="utf-8") as f:
        lists = json.load(f)["lists"]
    target = lists[2]
    name = target["rows"][0]["name"]
    changed = "X" + name[1:] if not name.startswith("X") else "Y" + name[1:]
    problems = []
    if panel_failures(browser, work, page, txt, lists):
        problems.append("the run's own page fails the panel check")

    # The page: the name in the third panel only (the same caller may be on other lists).
    with open(page, encoding="utf-8") as f:
        markup = f.read()
    sections = markup.split("<section>")
    escaped = html.escape(name, quote=False)
    if escaped not in sections[3]:
        problems.append("the name %r is not in the page's third panel" % name)
    sections[3] = sections[3].replace(escaped, html.escape(changed, quote=False), 1)
    altered_page = os.path.join(web, "altered.html")
    with open(altered_page, "w", encoding="utf-8") as f:
        f.write("<section>".join(sections))
    found = panel_failures(browser, work, altered_page, txt, lists)
    if not any(f.startswith("panel %s differs" % target["keyword"]) for f in found) or len(found) != 1:
        problems.append("a changed panel text on the page was not caught as its one fault: %r" % found)

    # The bulletin: the same change in the list's .asc, the page as the run wrote it.
    altered_txt = os.path.join(work, "altered-txt")
    shutil.copytree(txt, altered_txt)
    asc = os.path.join(altered_txt, target["output"] + ".asc")
    with open(asc, "rb") as f:
        data = f.read()
    encoded = name.encode("cp437")
    if encoded not in data:
        problems.append("the name %r is not in %s" % (name, asc))
    with open(asc, "wb") as f:
        f.write(data.replace(encoded, changed.encode("cp437"), 1))
    found = panel_failures(browser, work, page, altered_txt, lists)
    if not any(f.startswith("panel %s differs" % target["keyword"]) for f in found) or len(found) != 1:
        problems.append("a changed .asc text was not caught as its one fault: %r" % found)

    for problem in problems:
        print("FAIL self-test: " + problem)
    if not problems:
        print("check_html_render: self-test ok: the panel check passes the run's page and fails on %r "
              "changed to %r in the %s panel, on the page and in its .asc" % (name, changed, target["keyword"]))
    return 1 if problems else 0


def check_board(args, browser, work):
    """kelno.html of a sample board with every list: panels, console, requests, validator."""
    board, web, page = make_board(args, work)
    failures = []
    # The page as it stands: what it logs and what it asks for.
    netlog = os.path.join(work, "net.json")
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    done = subprocess.run(browser_command(browser, profile, [
        "--enable-logging=stderr", "--v=0", "--log-net-log=" + netlog, "--dump-dom", "file://" + page]),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    for line in done.stderr.decode("utf-8", "replace").splitlines():
        if "CONSOLE" in line:
            failures.append("console: " + line)
    if os.path.exists(netlog):
        with open(netlog, encoding="utf-8", errors="replace") as f:
            for url in set(re.findall(r'"url":"([^"]*)"', f.read())):
                # The browser's own calls home, which its flags do not all stop, are not the page's.
                host = re.sub(r"^[a-z]+://([^/:]*).*$", r"\1", url)
                if re.search(r"(^|\.)(google\.com|googleapis\.com|gstatic\.com)$", host):
                    continue
                if not url.startswith("file://") and not url.startswith("data:"):
                    failures.append("request: " + url)
    # Each panel's text against its .asc.
    with open(os.path.join(web, "kelno.json"), encoding="utf-8") as f:
        lists = json.load(f)["lists"]
    failures += panel_failures(browser, work, page, os.path.join(board, "RA", "TXT"), lists)
    shot = os.path.join(work, "board.png")
    run_browser(browser, work, ["--screenshot=" + shot, "--window-size=1000,1400", "file://" + page],
                "take the board's screenshot")
    # A validator: Debian's html5lib, strict.
    import html5lib
    parser = html5lib.HTMLParser(strict=True)
    try:
        with open(page, "rb") as f:
            parser.parse(f.read())
    except Exception as e:  # html5lib's ParseError
        failures.append("html5lib: %s" % e)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        for name in (page, shot, os.path.join(web, "kelno.json")):
            shutil.copy(name, args.keep)
    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("check_html_render: kelno.html shows its %d lists as their .asc bulletins, no console line, "
              "no request, valid HTML" % len(lists))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description="Browser check of kelno-view's HTML page.")
    parser.add_argument("--viewer", required=True, help="the kelno-view binary")
    parser.add_argument("--skip-without-browser", action="store_true",
                        help="exit 0 (after a loud notice) when no Chromium is installed")
    parser.add_argument("--keep", metavar="DIR", help="keep the page and screenshot in DIR")
    parser.add_argument("--kelno", help="with --samplebbs: also check kelno.html of a sample board")
    parser.add_argument("--samplebbs", help="the kelno-samplebbs binary")
    parser.add_argument("--self-test", action="store_true",
                        help="with --kelno and --samplebbs: show that the board's panel check fails on "
                             "a changed panel text (on the page, and in its .asc); nothing else is checked")
    args = parser.parse_args()
    if args.self_test and not (args.kelno and args.samplebbs):
        parser.error("--self-test needs --kelno and --samplebbs")

    browser = find_browser()
    if not browser:
        banner = "*" * 72
        sys.stderr.write("%s\n*** BROWSER CHECK NOT RUN: no Chromium found (chromium, chromium-browser,\n"
                         "*** google-chrome, or $CHROMIUM). Install it: apt-get install -y chromium\n%s\n"
                         % (banner, banner))
        return 0 if args.skip_without_browser else 1

    work = tempfile.mkdtemp(prefix="kelno-html-check-")
    try:
        if args.self_test:
            return self_test(args, browser, work)
        bulletin, cases = build_bulletin()
        source = os.path.join(work, "COLOURS.ans")
        with open(source, "wb") as f:
            f.write(bulletin)
        page = os.path.join(work, "page.html")
        made = subprocess.run([args.viewer, "--html", page, source], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
        if made.returncode != 0:
            sys.stderr.write(made.stderr.decode("utf-8", "replace"))
            print("check_html_render: kelno-view failed (exit %d)" % made.returncode)
            return 1

        rows = measure(browser, work, page)
        shot = os.path.join(work, "shot.png")
        run_browser(browser, work, ["--screenshot=" + shot, "file://" + page], "take the screenshot")
        width, height, pixels = read_png(shot)

        failures = 0
        checked = 0
        for row, col, count, kind, colour, params in cases:
            if row >= len(rows):
                print("FAIL row %d is missing from the page" % row)
                failures += 1
                continue
            r = rows[row]
            cell = (r["right"] - r["left"]) / 80.0
            y = int((r["top"] + r["bottom"]) / 2)
            for c in range(col, col + count):
                x = int(r["left"] + (c + 0.5) * cell)
                if not (0 <= x < width and 0 <= y < height):
                    print("FAIL row %d column %d lies outside the screenshot" % (row, c))
                    failures += 1
                    continue
                got = pixels[y][x]
                want = hex_rgb(colour)
                checked += 1
                if any(abs(g - w) > TOLERANCE for g, w in zip(got, want)):
                    print("FAIL row %d column %d (ESC[%sm, %s): want %s, got #%02X%02X%02X at (%d,%d)"
                          % (row, c, params, kind, colour, got[0], got[1], got[2], x, y))
                    failures += 1
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in ("page.html", "shot.png", "COLOURS.ans"):
                shutil.copy(os.path.join(work, name), args.keep)
        if failures:
            print("check_html_render: %d of %d cells have the wrong colour" % (failures, checked))
            return 1
        print("check_html_render: all %d cells have their DOS colours (%s)" % (checked, browser))
        if args.kelno and args.samplebbs:
            return check_board(args, browser, work)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
