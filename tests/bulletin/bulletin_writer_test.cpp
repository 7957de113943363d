/*
 * Compares the bytes the bulletin writer produces with expected strings built column by column,
 * for the coloured .ans file and the plain .asc file at once. The fixture's write() opens both
 * files over strings, runs a test's calls on the pair and returns what was stored; bulletin() and
 * row() build on it. The expected strings share one geometry: 12 columns of indent, a vertical, 55
 * inner columns and a vertical. After the header, rows and footer come the busy-hours chart and
 * the totals rows, which keep the same frame.
 */
#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/text_file.h"
#include "support/test_support.h"

namespace kelno {
namespace {

// The pieces of the layout, spelled out for the default colours.
const std::string kRst = "\x1B[40m";
// Reset, intensity, foreground and background in that order. It is 12 bytes long, and so is the
// indent, which the substr sums further down rely on.
const std::string kSeq = "\x1B[0;0;37;40m";  // every seq with the default colours
// With the 57 columns of the box this makes the 69 visible columns of a line.
const std::string kIndent(12, ' ');
const std::string kCrLf = "\r\n";

std::string sp(std::size_t n) { return std::string(n, ' '); }

// Leaves the rest of the entry at its defaults. The value is signed here although the writer
// prints it as unsigned, which is why tests can pass -1 for the largest count.
RankEntry entry(const std::string& name, int32_t value) {
  RankEntry e;
  e.setName(name);
  e.value = value;
  return e;
}

// Writes through text files, so the stored bytes (CR LF) are what a test
// sees.
class BulletinWriterTest : public ::testing::Test {
 protected:
  // What ended up in the two files, as raw bytes including CR LF.
  struct Written {
    std::string ansi;
    std::string plain;
  };

  // Takes a callable so that a test can make one writer call or a whole sequence on the same pair
  // of files. The files store into the strings of the local result, so they are closed, and the
  // close checked, before that result is returned.
  template <typename Write>
  Written write(Write body) {
    Written written;
    std::unique_ptr<WriteFile> ansi = textFileOver(test::stringFile(&written.ansi));
    std::unique_ptr<WriteFile> plain = textFileOver(test::stringFile(&written.plain));
    BulletinPair pair{*ansi, *plain};
    body(pair);
    EXPECT_TRUE(ansi->close());
    EXPECT_TRUE(plain->close());
    return written;
  }

  // Makes the calls in the order of a real bulletin: header, ten rows, footer. The order matters
  // for the .ans bytes, because a row or footer does not set the background of its own indent but
  // relies on the sequence the preceding part ended with.
  Written bulletin(const Settings& settings, const RankTable& table, ListKind kind, std::string_view title) {
    return write([&](BulletinPair& pair) {
      writeBulletinHeader(pair, settings, title);
      for (int rank = 1; rank <= 10; ++rank) {
        // Ranks count from 1 and the table from 0. The list kind decides only the format of the
        // value here; the title is passed separately.
        writeBulletinRow(pair, settings, gmt_, table[rank - 1], listInfo(kind).format, rank);
      }
      writeBulletinFooter(pair, settings);
    });
  }

  // Writes one row without header or footer, so the expected bytes start directly with the indent.
  // A null zone means GMT, which keeps the result independent of the machine's own time zone.
  Written row(const Settings& settings, const RankEntry& e, ListKind kind, int rank,
              const TimeZoneRule* zone = nullptr) {
    return write([&](BulletinPair& pair) {
      writeBulletinRow(pair, settings, zone ? *zone : gmt_, e, listInfo(kind).format, rank);
    });
  }

  TimeZoneRule gmt_ = parseTimeZone(std::string("GMT0"));
};

TEST_F(BulletinWriterTest, WritesTheWholeBulletinWithTheDefaultSettings) {
  Settings settings;
  settings.bbsName.assign("Kelno Test BBS");  // 14 characters: 21 left, 20 right
  // Value-initialised, so the seven places not filled in below have value 0 and come out as
  // "Nobody" too.
  RankTable table{};
  table[0] = entry("Alice Smith", 1234);
  table[1] = entry("bob", 56);
  table[2] = entry("Carl", 0);  // value 0 shows "Nobody"

  const Written out = bulletin(settings, table, ListKind::kCalls, "Top Ten Callers");

  const std::string h55(55, '\xCD');
  const std::string v = "\xBA";
  const std::string top = "\xC9" + h55 + "\xBB";
  const std::string tee = "\xCC" + h55 + "\xB9";
  const std::string bottom = "\xC8" + h55 + "\xBC";
  // 55 minus 14 leaves 41 blanks, and the odd one goes to the left. The 15-character title leaves
  // 40, which split evenly.
  const std::string bbsLine = sp(21) + "Kelno Test BBS" + sp(20);
  const std::string titleLine = sp(20) + "Top Ten Callers" + sp(20);
  // Six columns of rank, 35 of name and one blank make 42; the value takes 11, right-aligned, and
  // two blanks close the 55.
  const std::string rows[10] = {
      "   1. Alice Smith                                1234  ",
      "   2. bob                                          56  ",
      "   3. Nobody                                        0  ",
      "   4. Nobody                                        0  ",
      "   5. Nobody                                        0  ",
      "   6. Nobody                                        0  ",
      "   7. Nobody                                        0  ",
      "   8. Nobody                                        0  ",
      "   9. Nobody                                        0  ",
      "  10. Nobody                                        0  ",
  };

  std::string plain = kIndent + top + kCrLf + kIndent + v + bbsLine + v + kCrLf + kIndent + v + titleLine + v + kCrLf +
                      kIndent + tee + kCrLf;
  for (const std::string& r : rows) plain += kIndent + v + r + v + kCrLf;
  plain += kIndent + bottom + kCrLf + kCrLf;
  EXPECT_BYTES(plain, out.plain);

  // The header opens with kRst, and each of its lines ends with one after the CR LF, so the next
  // indent is drawn on black. Text inside the box gets a sequence of its own, and the closing
  // vertical gets another, even where the colours are equal.
  std::string ansi = kRst + kIndent + kSeq + top + kCrLf + kRst + kIndent + kSeq + v + kSeq + bbsLine + kSeq + v +
                     kCrLf + kRst + kIndent + kSeq + v + kSeq + titleLine + kSeq + v + kCrLf + kRst + kIndent + kSeq +
                     tee + kCrLf + kRst;
  for (const std::string& r : rows) {
    // "  %2d. %-35s " in the name colour, the value text and two spaces in
    // the value colour.
    ansi += kIndent + kSeq + v + kSeq + r.substr(0, 42) + kSeq + r.substr(42) + kSeq + v + kCrLf + kRst;
  }
  // The footer's kRst comes after the blank line, not between the two line ends.
  ansi += kIndent + kSeq + bottom + kCrLf + kCrLf + kRst;
  EXPECT_BYTES(ansi, out.ansi);

  // Every line is 69 visible columns.
  for (std::size_t at = 0, end; (end = out.plain.find(kCrLf, at)) != std::string::npos; at = end + 2) {
    if (end == at) continue;  // the blank line after the box
    EXPECT_EQ(69u, end - at) << "line at offset " << at;
  }
}

TEST_F(BulletinWriterTest, AnsVisibleTextEqualsAsc) {
  // Each colour differs from the defaults, so the .ans file is full of sequences that must not
  // shift a single visible column.
  Settings settings;
  settings.boxStyle = kBoxSingle;
  settings.boxColour = {34, 1};
  settings.titleColour = {33, 1};
  settings.nameColour = {32, 0};
  settings.valueColour = {36, 1};
  settings.background = {44, 0};
  settings.bbsName.assign("The Board");
  RankTable table{};
  table[0] = entry("Ann", 2000);
  // Read as unsigned, -5 is 4294967291, which with its K fills the 11 value columns completely.
  table[1] = entry("Ben", -5);

  const Written out = bulletin(settings, table, ListKind::kUploadsK, "Top Ten Uploaders (K)");

  EXPECT_EQ(std::string::npos, out.plain.find('\x1B'));
  // Drop every "ESC [ ... letter" from the .ans file.
  std::string visible;
  // An ESC starts the skip, which stops on the final letter; the loop's own step then moves past
  // it. The '[' lies between 'A' and 'z' in ASCII and has to be excluded, or the skip would end on
  // the second byte of the sequence.
  for (std::size_t i = 0; i < out.ansi.size(); ++i) {
    if (out.ansi[i] != '\x1B') {
      visible.push_back(out.ansi[i]);
      continue;
    }
    while (i < out.ansi.size() && !(out.ansi[i] >= 'A' && out.ansi[i] <= 'z' && out.ansi[i] != '[')) ++i;
  }
  EXPECT_BYTES(out.plain, visible);
}

TEST_F(BulletinWriterTest, EachBoxStyleUsesItsFrameCharactersInBothFiles) {
  // The names stand for the corners (top or bottom, left or right), the left and right tees, the
  // vertical and the horizontal. The horizontal is a char because it is repeated 55 times.
  struct Case {
    int style;
    const char* tl;
    const char* tr;
    const char* bl;
    const char* br;
    const char* lt;
    const char* rt;
    const char* v;
    char h;
  } cases[] = {
      {0, "\xC9", "\xBB", "\xC8", "\xBC", "\xCC", "\xB9", "\xBA", '\xCD'},
      {1, "\xDA", "\xBF", "\xC0", "\xD9", "\xC3", "\xB4", "\xB3", '\xC4'},
      {2, "\xD5", "\xB8", "\xD4", "\xBE", "\xC6", "\xB5", "\xB3", '\xCD'},
      {3, "\xD6", "\xB7", "\xD3", "\xBD", "\xC7", "\xB6", "\xBA", '\xC4'},
      {4, " ", " ", " ", " ", " ", " ", " ", ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Settings settings;
    settings.boxStyle = static_cast<int16_t>(c.style);
    RankTable table{};
    table[0] = entry("Ann", 3);
    const Written out = bulletin(settings, table, ListKind::kPosters, "Top Ten Posters");

    const std::string h55(55, c.h);
    const std::string v = c.v;
    // The BBS name is left empty, so its line is pure fill: 28 blanks on the left and 27 on the
    // right. The head ends after the first row, which shows the vertical beside real content.
    const std::string plainHead = kIndent + c.tl + h55 + c.tr + kCrLf + kIndent + v + sp(28) + sp(27) + v + kCrLf +
                                  kIndent + v + sp(20) + "Top Ten Posters" + sp(20) + v + kCrLf + kIndent + c.lt + h55 +
                                  c.rt + kCrLf + kIndent + v +
                                  "   1. Ann                                           3  " + v + kCrLf;
    EXPECT_BYTES(plainHead, out.plain.substr(0, plainHead.size()));
    // Counted from the end: 12 of indent, 57 of box and 4 for the two line ends.
    EXPECT_BYTES(kIndent + c.bl + h55 + c.br + kCrLf + kCrLf, out.plain.substr(out.plain.size() - (12 + 57 + 4)));

    const std::string ansiHead = kRst + kIndent + kSeq + c.tl + h55 + c.tr + kCrLf + kRst + kIndent + kSeq + v + kSeq +
                                 sp(55) + kSeq + v + kCrLf;
    EXPECT_BYTES(ansiHead, out.ansi.substr(0, ansiHead.size()));
    // The line under the title is searched for instead of compared at an offset, and with the kRst
    // on both sides it has to match as a whole line.
    const std::string ansiTee = kRst + kIndent + kSeq + c.lt + h55 + c.rt + kCrLf + kRst;
    EXPECT_NE(std::string::npos, out.ansi.find(ansiTee));
    // The same tail as in the plain file, longer by one colour sequence before the box and one
    // kRst at the very end.
    EXPECT_BYTES(kIndent + kSeq + c.bl + h55 + c.br + kCrLf + kCrLf + kRst,
                 out.ansi.substr(out.ansi.size() - (12 + kSeq.size() + 57 + 4 + kRst.size())));
  }
}

TEST_F(BulletinWriterTest, ClearScreenLeadsBothFiles) {
  Settings settings;
  settings.clearScreen = true;
  const Written out = write([&](BulletinPair& pair) { writeBulletinHeader(pair, settings, "Top Ten Callers"); });
  // 4 bytes of clear screen, 5 of kRst, 12 of indent, 12 of colour and the corner. The clear comes
  // before the first kRst.
  EXPECT_BYTES("\x1B[2J" + kRst + kIndent + kSeq + "\xC9", out.ansi.substr(0, 4 + 5 + 12 + 12 + 1));
  // The plain file can hold no escape sequence, so a form feed stands in for the clear: 1 + 12 + 1
  // bytes.
  EXPECT_BYTES("\x0C" + kIndent + "\xC9", out.plain.substr(0, 14));

  settings.clearScreen = false;
  const Written plain = write([&](BulletinPair& pair) { writeBulletinHeader(pair, settings, "Top Ten Callers"); });
  EXPECT_BYTES(kRst + kIndent + kSeq + "\xC9", plain.ansi.substr(0, 5 + 12 + 12 + 1));
  EXPECT_BYTES(kIndent + "\xC9", plain.plain.substr(0, 13));
}

TEST_F(BulletinWriterTest, HeaderLinesCarryTheBoxAndTitleColours) {
  Settings settings;
  settings.boxColour = {31, 1};
  settings.titleColour = {33, 0};
  settings.background = {46, 0};
  settings.bbsName.assign("X");
  const Written out = write([&](BulletinPair& pair) { writeBulletinHeader(pair, settings, "Top Ten Callers"); });
  // {31, 1} is written with the intensity first, giving 0;1;31, and the background 46 closes the
  // sequence.
  const std::string box = "\x1B[0;1;31;46m";
  const std::string title = "\x1B[0;0;33;46m";
  const std::string h55(55, '\xCD');
  // kRst stays at 40 although the background is 46: only the box is coloured, and the indent
  // remains black. The colour changes from box to title and back within a line, so the verticals
  // keep the box colour.
  EXPECT_BYTES(kRst + kIndent + box + "\xC9" + h55 + "\xBB" + kCrLf + kRst + kIndent + box + "\xBA" + title + sp(27) +
                   "X" + sp(27) + box + "\xBA" + kCrLf + kRst + kIndent + box + "\xBA" + title + sp(20) +
                   "Top Ten Callers" + sp(20) + box + "\xBA" + kCrLf + kRst + kIndent + box + "\xCC" + h55 + "\xB9" +
                   kCrLf + kRst,
               out.ansi);
}

TEST_F(BulletinWriterTest, CentresTextsWithTheWiderFillOnTheLeft) {
  struct Case {
    const char* label;
    std::string bbsName;
    std::string title;
    // Together with the text they make 55. A 40-character text leaves 15, split 8 and 7; a
    // 39-character one leaves 16, split 8 and 8.
    std::size_t left, right;  // of the title line
  } cases[] = {
      {"empty BBS name", "", "", 28, 27},
      {"39-character BBS name", std::string(39, 'N'), std::string(39, 'N'), 8, 8},
      {"40-character BBS name", std::string(40, 'N'), std::string(40, 'N'), 8, 7},
      {"Top Ten Callers", "B", "Top Ten Callers", 20, 20},
      {"Last Ten Callers with its blank", "B", " Last Ten Callers", 19, 19},
      {"27-character title", "B", "Top Ten Downloaders (Files)", 14, 14},
      // Longer texts do not occur; the line still keeps its 69 columns.
      {"54 characters", "B", std::string(54, 'T'), 1, 0},
      {"55 characters", "B", std::string(55, 'T'), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Settings settings;
    // With blank frame characters the verticals in the expected line are plain spaces.
    settings.boxStyle = kBoxBlank;
    settings.bbsName.assign(c.bbsName);
    const Written out = write([&](BulletinPair& pair) { writeBulletinHeader(pair, settings, c.title); });
    const std::string titleLine = kIndent + " " + sp(c.left) + c.title + sp(c.right) + " " + kCrLf;
    const std::size_t lineSize = 69 + 2;
    // The header is four lines: top rule, BBS name, title and tee. The title therefore starts at
    // byte 2 * 71.
    ASSERT_EQ(4 * lineSize, out.plain.size());
    EXPECT_BYTES(titleLine, out.plain.substr(2 * lineSize, lineSize));
    // Cases that use the same text for both check that the name line is centred by the same rule.
    if (c.bbsName == c.title) {
      EXPECT_BYTES(titleLine, out.plain.substr(lineSize, lineSize));
    }
  }
}

TEST_F(BulletinWriterTest, TheSysopsOwnTextsKeepTheirControlBytes) {
  // The BBS name and the titles come from the configuration, not from callers.
  Settings settings;
  settings.boxStyle = kBoxBlank;
  // Split so that the B of Board is not read as part of the hex escape.
  settings.bbsName.assign(
      "\x07"
      "Board");
  const Written out = write([&](BulletinPair& pair) {
    writeBulletinHeader(pair, settings,
                        "Top\x01"
                        "Ten");
  });
  // The control byte counts as one column: 6 characters leave 49 blanks, 25 on the left and 24 on
  // the right.
  EXPECT_BYTES(kIndent + " " + sp(25) +
                   "\x07"
                   "Board" +
                   sp(24) + " " + kCrLf,
               out.plain.substr(71, 71));
  EXPECT_BYTES(kIndent + " " + sp(24) +
                   "Top\x01"
                   "Ten" +
                   sp(24) + " " + kCrLf,
               out.plain.substr(2 * 71, 71));
}

TEST_F(BulletinWriterTest, CutsACentredTextBeyondTheField) {
  Settings settings;
  const Written out =
      write([&](BulletinPair& pair) { writeBulletinHeader(pair, settings, std::string(50, 'a') + "bcdefghij"); });
  // 59 characters are offered and the first 55 kept, so the cut is at the right end and no fill
  // remains on either side.
  EXPECT_BYTES(kIndent + "\xBA" + std::string(50, 'a') + "bcdef" + "\xBA" + kCrLf, out.plain.substr(2 * 71, 71));
}

TEST_F(BulletinWriterTest, RowValueTextsAndNamesByKind) {
  // Five hours behind UTC in winter and four in summer: 09:05 UTC in July becomes 05:05, while
  // 00:01 on December 31 becomes 19:01 on December 30.
  const TimeZoneRule eastern = parseTimeZone(std::string("EST5EDT"));
  // 26 letters and 9 digits, the longest name that fits its column.
  const std::string name35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
  struct Case {
    const char* label;
    RankEntry e;
    ListKind kind;
    int rank;
    const TimeZoneRule* zone;
    // Counts are right-aligned in 11 columns, and the K takes the last of them. A last-call stamp
    // such as "07-03 09:05" is 11 long, and "Never" is padded to that on the right. Value 0 hides
    // the name in the count lists but not in the last-callers list.
    std::string inner;  // the 55 columns between the verticals
  } cases[] = {
      // clang-format off
      {"K list", entry("Ann", 1234), ListKind::kDownloadsK, 1, nullptr,
       "   1. Ann                                       1234K  "},
      {"K list uploads", entry("Ann", 7), ListKind::kUploadsK, 2, nullptr,
       "   2. Ann                                          7K  "},
      {"K list value 0", entry("Ann", 0), ListKind::kDownloadsK, 3, nullptr,
       "   3. Nobody                                       0K  "},
      {"K list value -1", entry("Ann", -1), ListKind::kDownloadsK, 4, nullptr,
       "   4. Ann                                 4294967295K  "},
      {"K list top bit", entry("Ann", INT32_MIN), ListKind::kUploadsK, 4, nullptr,
       "   4. Ann                                 2147483648K  "},
      {"count list value 0", entry("Ann", 0), ListKind::kCalls, 5, nullptr,
       "   5. Nobody                                        0  "},
      {"count list value -1", entry("Ann", -1), ListKind::kPosters, 6, nullptr,
       "   6. Ann                                  4294967295  "},
      {"files downloaded", entry("Ann", 12), ListKind::kDownloadsF, 7, nullptr,
       "   7. Ann                                          12  "},
      {"files uploaded", entry("Ann", 13), ListKind::kUploadsF, 8, nullptr,
       "   8. Ann                                          13  "},
      {"downloads of a file", entry("KELNO.ZIP", 99), ListKind::kFiles, 9, nullptr,
       "   9. KELNO.ZIP                                    99  "},
      {"rank 10", entry("Ann", 1), ListKind::kCalls, 10, nullptr,
       "  10. Ann                                           1  "},
      {"35-character name", entry(name35, 1), ListKind::kCalls, 1, nullptr,
       "   1. ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678           1  "},
      {"LastTen value 0 keeps its name", entry("Zed", 0), ListKind::kLastTen, 1, nullptr,
       "   1. Zed                                 Never        "},
      {"LastTen Nobody", entry("Nobody", 0), ListKind::kLastTen, 2, nullptr,
       "   2. Nobody                              Never        "},
      {"LastTen stamp 2024-07-03 09:05 UTC", entry("Ann", 1719997500), ListKind::kLastTen, 3, nullptr,
       "   3. Ann                                 07-03 09:05  "},
      {"LastTen stamp in December", entry("Ann", 1735689540), ListKind::kLastTen, 4, nullptr,
       "   4. Ann                                 12-31 23:59  "},
      {"LastTen stamp under summer time", entry("Ann", 1719997500), ListKind::kLastTen, 5, &eastern,
       "   5. Ann                                 07-03 05:05  "},
      {"LastTen winter stamp back a day", entry("Ann", 1735603260), ListKind::kLastTen, 6, &eastern,
       "   6. Ann                                 12-30 19:01  "},
      // Stamps are unsigned: past 2^31 they are calls of 2038 to 2106.
      {"LastTen stamp 2038-01-19 03:15 UTC", entry("Ann", static_cast<int32_t>(2147483700u)), ListKind::kLastTen, 7,
       nullptr, "   7. Ann                                 01-19 03:15  "},
      {"LastTen stamp 2038-01-18 22:15 EST", entry("Ann", static_cast<int32_t>(2147483700u)), ListKind::kLastTen, 7,
       &eastern, "   7. Ann                                 01-18 22:15  "},
      {"LastTen last stamp, 2106-02-07 06:28 UTC", entry("Ann", -1), ListKind::kLastTen, 8, nullptr,
       "   8. Ann                                 02-07 06:28  "},
      {"LastTen last stamp under EST", entry("Ann", -1), ListKind::kLastTen, 8, &eastern,
       "   8. Ann                                 02-07 01:28  "},
      // A caller's control bytes are shown as '?', each in its own column.
      {"control bytes in a name", entry("\x1B[2J\x01\x1A\x0C\x07\r\n\x7F" "\x81\xFF", 3), ListKind::kCalls, 1,
       nullptr, "   1. ?[2J???????\x81\xFF" + sp(33) + "3  "},
      {"control bytes over 35 columns", entry(std::string(35, '\x1B'), 3), ListKind::kCalls, 1, nullptr,
       "   1. " + std::string(35, '?') + "           3  "},
      {"control bytes in a LastTen name", entry("\x07" "Bell", 1719997500), ListKind::kLastTen, 2, nullptr,
       "   2. ?Bell                               07-03 09:05  "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Settings settings;
    const Written out = row(settings, c.e, c.kind, c.rank, c.zone);
    // Guards the table itself: a mistyped expected row stops the test here instead of showing up
    // as a difference in the output.
    ASSERT_EQ(55u, c.inner.size());
    EXPECT_BYTES(kIndent + "\xBA" + c.inner + "\xBA" + kCrLf, out.plain);
    // The inner text is split after column 42, where the name colour ends and the value colour
    // begins.
    EXPECT_BYTES(kIndent + kSeq + "\xBA" + kSeq + c.inner.substr(0, 42) + kSeq + c.inner.substr(42) + kSeq + "\xBA" +
                     kCrLf + kRst,
                 out.ansi);
  }
}

TEST_F(BulletinWriterTest, RowCarriesTheBoxNameAndValueColours) {
  Settings settings;
  settings.boxStyle = kBoxDoubleVertical;
  settings.boxColour = {34, 1};
  settings.nameColour = {32, 0};
  settings.valueColour = {33, 1};
  settings.background = {44, 0};
  const Written out = row(settings, entry("Ann", 5), ListKind::kCalls, 1);
  // "   1. Ann" is 9 columns, so 33 blanks fill the name part up to 42; ten blanks, the 5 and two
  // more make the 13 of the value part. The closing vertical returns to the box colour, and kRst
  // follows the line end.
  EXPECT_BYTES(kIndent + "\x1B[0;1;34;44m\xBA\x1B[0;0;32;44m   1. Ann" + sp(33) + "\x1B[0;1;33;44m" + sp(10) +
                   "5  \x1B[0;1;34;44m\xBA" + kCrLf + kRst,
               out.ansi);
}

TEST_F(BulletinWriterTest, CutsANameThatFillsAllThirtySixBytes) {
  RankEntry e;
  // The field holds 36 bytes, 35 for the name and one for the NUL. Without a NUL the writer must
  // stop by length, or it would read on into whatever follows the name.
  for (char& c : e.name) c = 'N';  // no NUL anywhere
  e.value = 1;
  const Written out = row(Settings{}, e, ListKind::kCalls, 1);
  // 11 blanks: the one that separates name from value, and ten that right-align the 1.
  EXPECT_BYTES(kIndent + "\xBA   1. " + std::string(35, 'N') + sp(11) + "1  \xBA" + kCrLf, out.plain);
}

TEST_F(BulletinWriterTest, FooterEndsWithTheBlankLineOrThePausePrompt) {
  const std::string bottom = kIndent + "\xC8" + std::string(55, '\xCD') + "\xBC";
  Settings settings;
  Written out = write([&](BulletinPair& pair) { writeBulletinFooter(pair, settings); });
  // The footer begins with the indent and no kRst of its own, since the part before it has already
  // ended with one.
  EXPECT_BYTES(kIndent + kSeq + bottom.substr(12) + kCrLf + kCrLf + kRst, out.ansi);
  EXPECT_BYTES(bottom + kCrLf + kCrLf, out.plain);

  settings.pauseEnabled = true;
  out = write([&](BulletinPair& pair) { writeBulletinFooter(pair, settings); });
  // The prompt's sequences hold only intensity and colour, without the reset and background that
  // the box lines have. The text ends with the 0x01 of the pause and no line end.
  EXPECT_BYTES(kIndent + kSeq + bottom.substr(12) + kCrLf + kCrLf + kRst +
                   "\x1B[0;37mPress [\x1B[0;37mENTER\x1B[0;37m] to continue...\x01",
               out.ansi);
  EXPECT_BYTES(bottom + kCrLf + kCrLf + "Press [ENTER] to continue...\x01", out.plain);

  settings.pausePromptColour = {31, 1};
  settings.pauseKeyColour = {33, 1};
  settings.background = {44, 0};  // the prompt sets no background
  out = write([&](BulletinPair& pair) { writeBulletinFooter(pair, settings); });
  const std::string prompt = "\x1B[1;31mPress [\x1B[1;33mENTER\x1B[1;31m] to continue...\x01";
  ASSERT_GE(out.ansi.size(), prompt.size());
  // Comparing the kRst together with the prompt shows that the prompt is drawn on black even with
  // background 44 configured.
  EXPECT_BYTES(kRst + prompt, out.ansi.substr(out.ansi.size() - prompt.size() - kRst.size()));
}

// The bars' heights in half rows: sixteen for the busiest hour, the others
// to the nearest half, any minutes at least one.
TEST(HoursChart, BarHeightsRoundAtTheTop) {
  struct Case {
    // Both are 16 bits wide, and 65535 times 16 is 1048560, so the scaling has to be done in a
    // wider type.
    uint16_t minutes, busiest;
    // 16 times the minutes over the busiest, rounded: 30 of 64 is 7.5 and gives 8, 29 of 64 is
    // 7.25 and gives 7. A busiest of 0 must not be divided by, and 1 minute of 65535 is lifted
    // from 0 to 1.
    int halves;
  } cases[] = {
      {0, 0, 0},           // an all-zero log
      {0, 60, 0},          //
      {60, 60, 16},        // the busiest
      {65535, 65535, 16},  // the largest count the field holds
      {1, 65535, 1},       // far below a half: still seen
      {2047, 65535, 1},    // 0.4998 halves
      {6143, 65535, 1},    // 1.4998 halves
      {6144, 65535, 2},    // 1.5000 halves
      {30, 64, 8},         // 7.5 halves rounds up
      {29, 64, 7},         // 7.25
      {63, 64, 16},        // 15.75
      {32767, 65535, 8},   // 7.9998
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minutes << " of " << c.busiest);
    EXPECT_EQ(c.halves, barHalves(c.minutes, c.busiest));
  }
}

TEST_F(BulletinWriterTest, AnAllZeroLogDrawsTheScaleAndTheDateAlone) {
  Settings settings;
  // The chart draws neither the rule above nor the bottom line, so the expected bytes are its rows
  // alone.
  const Written w = write([&](BulletinPair& pair) { writeHoursChart(pair, settings, {}, "01-02-26"); });
  const std::string empty = kIndent + "\xBA" + sp(55) + "\xBA" + kCrLf;
  std::string expected;
  // Eight rows of two halves each hold the sixteen halves of a full bar.
  for (int r = 0; r < 8; ++r) expected += empty;
  // Hour h starts at inner column 4 + 2h, so the label 6 stands at 16, 12 at 28, 18 at 40 and 23
  // at 50. The labels must move along if the width of a bar changes.
  expected += kIndent + "\xBA" + sp(4) + "0" + sp(11) + "6" + sp(11) + "12" + sp(10) + "18" + sp(8) + "23" + sp(3) +
              "\xBA" + kCrLf;
  // Centred like a header text: 14 characters leave 41 blanks, 21 on the left and 20 on the right.
  expected += kIndent + "\xBA" + sp(21) + "since 01-02-26" + sp(20) + "\xBA" + kCrLf;
  EXPECT_BYTES(expected, w.plain);
}

TEST_F(BulletinWriterTest, OneBusyHourFillsAllEightRows) {
  Settings settings;
  std::array<uint16_t, 24> minutes{};
  // The largest count the field can hold, and also the busiest, so its bar has the full 16 halves.
  minutes[12] = 65535;
  const Written w = write([&](BulletinPair& pair) { writeHoursChart(pair, settings, minutes, "12-31-99"); });
  // Hour 12 starts at column 4 + 24 = 28 and is two columns wide; 25 blanks complete the 55. 0xDB
  // is the full block of code page 437, used where both halves of a row are filled.
  const std::string bar = kIndent + "\xBA" + sp(28) + "\xDB\xDB" + sp(25) + "\xBA" + kCrLf;
  for (int r = 0; r < 8; ++r) EXPECT_BYTES(bar, w.plain.substr(r * bar.size(), bar.size())) << r;
  // A control byte of the stored date is not passed to the caller's screen.
  const Written odd = write([&](BulletinPair& pair) { writeHoursChart(pair, settings, minutes, "\x1B[2J"); });
  EXPECT_EQ(std::string::npos, odd.plain.find('\x1B'));
}

TEST_F(BulletinWriterTest, ATotalsRowIsACallsRowWithoutItsRank) {
  Settings settings;
  const Written w = write([&](BulletinPair& pair) {
    // 4000000000 does not fit a signed 32-bit number, so this shows that the total is printed as
    // unsigned. It has ten digits and leaves one blank in the 11 value columns.
    writeBulletinLabelRow(pair, settings, "Calls today", 4000000000u);
    // A total without a value prints as a dash, which keeps it apart from a real 0.
    writeBulletinLabelRow(pair, settings, "Messages", std::nullopt);
  });
  // Six blanks take the place of the rank, so labels line up with the names of ranked rows: 6 + 35
  // + 1 + 11 + 2 is again 55.
  EXPECT_BYTES(kIndent + "\xBA" + sp(6) + "Calls today" + sp(24) + " " + " 4000000000" + "  \xBA" + kCrLf + kIndent +
                   "\xBA" + sp(6) + "Messages" + sp(27) + " " + sp(10) + "-" + "  \xBA" + kCrLf,
               w.plain);
}

}  // namespace
}  // namespace kelno
