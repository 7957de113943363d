#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Each seed is a small valid input in the target's own framing (see the comment
at the top of each *_fuzz.cpp): a few control bytes, then the BBS file(s).
Run it again after changing a target's framing; the seeds are kept in the repo.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s, field):
    """A length-prefixed text in a field of `field` bytes."""
    b = s.encode("latin-1")
    assert len(b) < field
    return bytes([len(b)]) + b + bytes(field - 1 - len(b))


def put(record, offset, data):
    record[offset:offset + len(data)] = data


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def config_file():
    full = (
        "; Top Ten bulletins\r\n"
        "BBS The Test Board\r\n"
        "Sysop Jane Doe\r\n"
        "Box 2\r\n"
        "Box_Color lblue\r\n"
        "Title_Color yellow\r\n"
        "Name_Color white\r\n"
        "K_Color lgreen\r\n"
        "Background blue\r\n"
        "Pause lred,yellow\r\n"
        "Cls\r\nHidden\r\nAlias\r\n"
        "Days 30\r\nLastArea 5\r\n"
        "DownloadsK D:TOPDL\r\nUploadsK TOPUL\r\nCalls TOPCALL\r\nPosters TOPPOST\r\n"
        "LastTen LAST10\r\nFiles TOPFILE\r\nDownloadsF TOPDLF\r\nUploadsF TOPULF\r\n\x1a"
    )
    write("config_file", "full.cfg", b"\x01\x00" + full.encode("latin-1"))
    write("config_file", "minimal.cfg", b"\x00\x00BBS X\nCalls top")
    write("config_file", "indented.cfg", b"\x03\x00  ; note\n\tbbs  spaced \nlastten last\n  posters p ; kept\n")
    write("config_file", "faults.cfg", b"\x05\x00BBS B\nBox\t1\nSysop\n")
    write("config_file", "exclude.cfg",
          b"\x00\x00BBS B\nCalls c\nExclude Mail Robot\nexclude\nEXCLUDE   \nExclude Bot \nExclude " + b"x" * 36 + b"\n")


def setup_record(bulletin, users, filebase, size):
    r = bytearray(size)
    put(r, 812, text(bulletin, 128)[: min(128, size - 812)])
    if size > 995:
        put(r, 995, text(users, 64))
    if size > 3089:
        put(r, 3089, text(filebase, 128)[: size - 3089])
    return bytes(r[:size])


def bbs_setup():
    write("bbs_setup", "full", b"\x01\x00" + setup_record("C:\\BBS\\TXT\\", "C:\\BBS\\", "C:\\BBS\\FILES", 3110))
    write("bbs_setup", "short", b"\x02\x00" + setup_record("TXT", "", "", 830))
    write("bbs_setup", "no_ra", b"\x00\x00" + setup_record("\\", "C:\\BBS", "E:\\FILES\\", 3100))


def user(name, handle="", last="06-01-93", flags_a=0, flags_b=0, posted=0, calls=0, up_f=0, down_f=0,
         up_k=0, down_k=0):
    r = bytearray(1016)
    put(r, 0, text(name, 36))
    put(r, 266, text(handle, 36))
    put(r, 425, text(last, 9))
    r[434] = flags_a
    r[435] = flags_b
    put(r, 448, u16(posted))
    for off, v in ((456, calls), (460, up_f), (464, down_f), (468, up_k), (472, down_k)):
        put(r, off, u32(v))
    return bytes(r)


def user_scan():
    today = bytes([93, 5, 14])  # 15 June 1993
    users = user("Alice Smith", "Ally", calls=12, down_k=2048, posted=7) + user(
        "Bob Jones", last="05-01-93", flags_b=8, calls=3, up_k=100, up_f=2, down_f=9)
    write("user_scan", "two_users", b"\x00" + b"\x00" + today + users)
    sysop = b"Jane Doe"
    seed = b"\x0f" + u32(30) + bytes([len(sysop)]) + sysop + today
    seed += user("Jane Doe", calls=99) + user("Carl", "", "06-10-93", calls=1, flags_a=1)
    write("user_scan", "days_sysop", seed)


def caller(name, handle, time, flags=0):
    r = bytearray(118)
    put(r, 1, text(name, 36))
    put(r, 37, text(handle, 36))
    put(r, 111, text(time, 6))
    r[117] = flags
    return bytes(r)


def history_file(entries):
    out = b""
    for name, value in entries:
        b = name.encode("latin-1")
        out += b + bytes(36 - len(b)) + struct.pack("<i", value)
    return out


def history():
    tz = b"EST5EDT"
    date = bytes([33, 5, 14, 18, 30])  # 1993-06-15 18:30
    callers = caller("Alice Smith", "Ally", "09:15") + caller("Jane Doe", "", "10:00") + caller(
        "Bob", "", "17:45", flags=1)
    write("history", "first_run", b"\x04" + b"\x08Jane Doe" + bytes([len(tz)]) + tz + date + u16(0) + callers)
    hist = history_file([("Alice Smith", 740000000), ("Bob", 739990000)] + [("Nobody", 0)] * 9)
    write("history", "later_run", b"\x09" + b"\x00" + bytes([len(tz)]) + tz + date + u16(len(hist)) + hist +
          caller("Carl", "Cee", "18:05"))


def header_record(name, downloads, flags=0):
    r = bytearray(194)
    put(r, 0, text(name, 36))
    put(r, 69, u16(downloads))
    r[71] = flags
    return bytes(r)


def area(name, number=0):
    r = bytearray(168)
    put(r, 0, u16(number))
    put(r, 4, text(name, 164))
    return bytes(r)


def file_scan():
    areas = area("Utilities") + area("") + area("Games")
    h1 = header_record("PKZ204G.EXE", 120) + header_record("OLD.ZIP", 0) + header_record("HIDDEN.ZIP", 50, 0x08)
    h3 = header_record("DOOM.ZIP", 300) + header_record("TETRIS.ZIP", 120, 0x04)
    seed = u16(0) + b"\x00" + u16(len(areas)) + areas
    seed += bytes([1]) + u16(len(h1)) + h1 + bytes([3]) + u16(len(h3)) + h3
    write("file_scan", "three_areas", seed)
    write("file_scan", "last_area", u16(1) + b"\x01" + u16(len(areas)) + areas + bytes([1]) + u16(len(h1)) + h1)
    # Areas numbered out of order, one of them above LastArea 9, one by its position.
    moved = area("Games", 7) + area("Utilities") + area("Archive", 40) + area("Docs", 3)
    write("file_scan", "renumbered", u16(9) + b"\x00" + u16(len(moved)) + moved + bytes([7]) + u16(len(h3)) + h3 +
          bytes([2]) + u16(len(h1)) + h1)


def colour(code, intensity):
    return u16(code) + u16(intensity)


def bulletin_writer():
    defaults = colour(37, 0) * 4 + colour(40, 0) + colour(37, 0) * 3
    rows = b""
    for i, (name, value) in enumerate([("Alice Smith", 2048), ("Bob", 0), ("A" * 35, -1)] + [("", 0)] * 7):
        b = name.encode("latin-1")
        rows += b + bytes(36 - len(b)) + struct.pack("<i", value)
    bbs = b"The Test Board"
    write("bulletin_writer", "downloads_k",
          u16(0) + defaults + b"\x00" + bytes([0]) + b"\x00" + bytes([len(bbs)]) + bbs + rows)
    bright = colour(34, 1) + colour(33, 1) + colour(37, 1) + colour(32, 1) + colour(44, 0) + colour(31, 1) + \
        colour(33, 1) + colour(37, 0)
    tz = b"GMT0"
    stamps = b""
    for name, value in [("Carl", 741000000), ("Nobody", 0)] * 5:
        b = name.encode("latin-1")
        stamps += b + bytes(36 - len(b)) + struct.pack("<i", value)
    write("bulletin_writer", "last_ten_pause",
          u16(3) + bright + b"\x03" + bytes([4]) + bytes([len(tz)]) + tz + bytes([40]) + b"B" * 40 + stamps)


def board_totals():
    sysinfo = bytearray(168)
    put(sysinfo, 0, u32(1234))
    timelog = bytearray(71)
    put(timelog, 0, text("01-02-26", 9))
    for hour in range(24):
        put(timelog, 9 + 2 * hour, u16(hour * 7))
    msginfo = bytearray(406)
    put(msginfo, 4, u16(42))
    calls = b""
    for name, time in [("Ann", "09:15"), ("Bob", "WEB")]:
        record = bytearray(118)
        put(record, 1, text(name, 36))
        put(record, 111, text(time, 6))
        calls += bytes(record)
    sized = lambda data: u16(len(data)) + bytes(data)
    write("board_totals", "every_file", b"\x0f" + b"\x16\x01" + sized(sysinfo) + sized(timelog) + sized(msginfo) + calls)
    write("board_totals", "later_time_log",
          b"\x0b" + b"\x15\x00" + sized(sysinfo[:100]) + sized(bytes(133)) + sized(b"") + calls)


def month_posters():
    headers = b""
    for who, date, attributes in [("Ann Able", "12-01-26", 0x40), ("ann able", "12-31-26", 0x40),
                                  ("Bob", "11-30-26", 0x40), ("Sam Sysop", "12-05-26", 0x40),
                                  ("Bob", "12-05-26", 0x48), ("Cid", "12-06-26", 0x20)]:
        record = bytearray(187)
        record[24] = attributes
        put(record, 33, text(date, 9))
        put(record, 78, text(who, 36))
        headers += bytes(record)
    areas = bytearray(224 * 2)
    areas[224 + 47] = 0x80
    sysop = b"Sam Sysop"
    write("month_posters", "one_month",
          b"\x07" + bytes([46, 11]) + bytes([len(sysop)]) + sysop + b"\x03Bob" + u16(len(areas)) + bytes(areas) + headers)


def web_files():
    # Lists byte, flags, TZ, BBS name, clock (UTC seconds, minutes east), area names,
    # then ten entries (name, value, area) for each of the eight lists.
    def entries(rows):
        out = b""
        for name, value, area in rows:
            out += name + bytes(36 - len(name)) + struct.pack("<i", value) + bytes([area])
        return out
    plain = [(b"Alice Smith", 2048, 1), (b"Bob", 0, 0)] + [(b"", 0, 0)] * 8
    # A 35-character name of quotes and backslashes, markup, control bytes.
    tricky = [(b'"\\' * 17 + b'"', 7, 2), (b"<b>&amp;</b>", 5, 1), (b"\x1b[2J\x01\x7f\x00", 3, 0),
              (bytes(range(0x80, 0xA3)), 2, 1), (bytes(range(1, 36)), 1, 3)] + [(b"", 0, 0)] * 5
    bbs = b"The Test Board"
    head = bytes([len(bbs)]) + bbs + u32(1767225600) + u16(-300) + b"\x02\x05Files\x04<&>\""
    write("web_files", "plain", b"\xff\x00\x07EST5EDT" + head + entries(plain) * 8)
    write("web_files", "tricky", b"\xe7\x07\x04GMT0" + head + entries(tricky) * 8)
    # Bytes 1-255 across the eight lists' first places, 0-255 around them.
    every = b""
    for i in range(8):
        every += entries([(bytes(range(1 + 35 * i, min(256, 36 + 35 * i))), 1000 + i, i)] +
                         [(bytes([(j * 37 + i) % 256]) * 35, j, j) for j in range(1, 10)])
    write("web_files", "all_bytes", b"\xff\x03\x00" + head + every)
    # The later lists after the eight: every one on, a log read, a missing file's count.
    totals = b"\x01" + u32(240) + b"\x00" + u32(0) + b"\x01" + u32(20) + b"\x01" + u32(0xFFFFFFFF) + b"\x01" + u32(7)
    hours = b"09-28-26" + b"".join(u16(m) for m in [0, 65535] + list(range(22)))
    later = b"\x1f" + totals + hours + entries(tricky) + entries(plain)
    write("web_files", "later_lists", b"\xff\x00\x07EST5EDT" + head + entries(plain) * 8 + later)
    write("web_files", "later_unread_log", b"\x00\x05\x04GMT0" + head + entries(plain) * 8 +
          b"\x0f" + totals + b"13-45-xx" + bytes(48) + entries(plain) + entries(tricky))


if __name__ == "__main__":
    config_file()
    bbs_setup()
    user_scan()
    history()
    file_scan()
    bulletin_writer()
    board_totals()
    month_posters()
    web_files()
