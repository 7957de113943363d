/*
 * Checks the page that renderHtmlPage builds from bulletins given as a file name and raw CP437
 * bytes with ANSI colour sequences, with the showCodes flag on and off. Some tests search the page
 * text for tags and phrases that must or must not occur. Others pass the page through readGrid,
 * which turns one screen grid back into rows of cells, and compare glyphs and colours by row and
 * column. Several tests share kBulletin, so a change to its layout shifts the row counts and
 * column numbers they expect.
 */
#include "bulletin/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelno {
namespace {

// One character position of a rendered row. The colours are the seven characters "#RRGGBB" just as
// the style attribute spells them, so comparing them is sensitive to letter case.
struct GridCell {
  std::string glyph;  // UTF-8
  std::string colour;
  std::string background;
};

// The test's own reading of one grid: <pre class="screen"> holding rows
// <span class="row"> of runs <span style="color:#...;background:#...">.
std::vector<std::vector<GridCell>> readGrid(const std::string& page, std::size_t which = 0) {
  std::vector<std::vector<GridCell>> rows;
  std::size_t at = 0;
  // Each pass moves beyond one opening tag, so which = 1 ends inside the second grid. A page with
  // too few grids gives an empty result, which the callers notice by the row count.
  for (std::size_t i = 0; i <= which; ++i) {
    at = page.find("<pre class=\"screen\">", at);
    if (at == std::string::npos) return rows;
    // 20 is the length of the tag just found. Without the step the next pass would find the same
    // grid again.
    at += 20;
  }
  const std::size_t end = page.find("</pre>", at);
  const std::string grid = page.substr(at, end - at);
  const std::string rowOpen = "<span class=\"row\">";
  const std::string runOpen = "<span style=\"color:";
  std::size_t p = 0;
  while ((p = grid.find(rowOpen, p)) != std::string::npos) {
    p += rowOpen.size();
    std::vector<GridCell> row;
    // A row that opens with another kind of span, such as the rule for a clear screen, fails this
    // comparison at once and is kept as a row without cells.
    while (grid.compare(p, runOpen.size(), runOpen) == 0) {
      const std::string colour = grid.substr(p + runOpen.size(), 7);
      // 11 is the length of "background:", so the seven characters taken next start at the '#'.
      const std::size_t bg = grid.find("background:", p) + 11;
      const std::string background = grid.substr(bg, 7);
      std::size_t q = grid.find("\">", p) + 2;
      // A '<' in the text is written as an entity, so the first "</span>" after the opening tag is
      // the end of the run.
      const std::size_t close = grid.find("</span>", q);
      while (q < close) {
        std::string g;
        if (grid[q] == '&') {
          const std::size_t semi = grid.find(';', q);
          const std::string entity = grid.substr(q, semi - q + 1);
          static const std::pair<const char*, char> kEntities[] = {
              {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
          // An entity outside the table becomes '?', so an unexpected escape shows up as one wrong
          // glyph and does not shift the columns after it.
          char decoded = '?';
          for (const auto& [name, c] : kEntities) {
            if (entity == name) decoded = c;
          }
          g.push_back(decoded);
          q = semi + 1;
        } else {
          // A UTF-8 character is its first byte plus the bytes of the form 10xxxxxx behind it: E2
          // 95 94 gives n = 3 and fills one cell. Row sizes therefore count columns, not bytes.
          std::size_t n = 1;
          while (q + n < close && (static_cast<unsigned char>(grid[q + n]) & 0xC0) == 0x80) ++n;
          g = grid.substr(q, n);
          q += n;
        }
        row.push_back(GridCell{g, colour, background});
      }
      // 7 is the length of "</span>"; the next run has to start directly behind it.
      p = close + 7;
    }
    rows.push_back(row);
  }
  return rows;
}

// A bulletin as the writer makes one: clear screen, frame, title, a row,
// the pause prompt.
const char kBulletin[] =
    "\x1b[2J\x1b[40m"
    "            \x1b[0;1;34;40m\xC9\xCD\xCD\xBB\r\n\x1b[40m"
    "            \x1b[0;1;34;40m\xBA\x1b[0;1;33;40mA&B\x1b[0;1;34;40m\xBA\r\n\x1b[40m"
    "            \x1b[0;1;34;40m\xBA\x1b[0;1;36;40m  1. Kavo <K>\x1b[0;1;37;40m  12K\x1b[0;1;34;40m\xBA\r\n\x1b[40m"
    "            \x1b[0;1;34;40m\xC8\xCD\xCD\xBC\r\n\r\n\x1b[40m"
    "\x1b[1;32mPress [\x1b[1;37mENTER\x1b[1;32m] to continue...\x01";

TEST(HtmlPage, IsOneSelfContainedPage) {
  for (bool showCodes : {false, true}) {
    SCOPED_TRACE(showCodes ? "with the codes" : "without the codes");
    const std::string page = renderHtmlPage({HtmlBulletin{"TOPCALL.ans", kBulletin}}, showCodes);
    EXPECT_EQ(0u, page.find("<!DOCTYPE html>"));
    EXPECT_NE(std::string::npos, page.find("<meta charset=\"utf-8\">"));
    EXPECT_NE(std::string::npos, page.find("<style>"));
    EXPECT_NE(std::string::npos, page.find("width:80ch"));
    EXPECT_NE(std::string::npos, page.find("monospace"));
    // Each of these would point the page at something outside itself or bring in a script; the
    // styles have to be inline for the page to work as a single file.
    for (const char* outside : {"http:", "https:", "<link", "<script", "<img", "url(", "@import", "src="}) {
      SCOPED_TRACE(outside);
      EXPECT_EQ(std::string::npos, page.find(outside));
    }
    EXPECT_NE(std::string::npos, page.find("</html>\n"));
  }
}

// The title is the text inside the first frame, without the blanks at its sides, converted and
// escaped: CP437 byte 0x81 becomes C3 BC, and A&B becomes A&amp;B. A bulletin without a frame is
// passed over, and "Bulletins" stands in when none has one.
TEST(HtmlPage, IsTitledWithTheFirstBoardHeadingFound) {
  struct Case {
    const char* label;
    std::vector<HtmlBulletin> bulletins;
    const char* title;
  } cases[] = {
      {"one bulletin", {HtmlBulletin{"TOPCALL.ans", kBulletin}}, "<title>A&amp;B</title>"},
      {"a note without a frame first",
       {HtmlBulletin{"NOTE.asc", "Read me\r\n"}, HtmlBulletin{"TOPCALL.ans", kBulletin}},
       "<title>A&amp;B</title>"},
      {"CP437 letters",
       {HtmlBulletin{"TOP.asc", "\xC9\xCD\xBB\r\n\xBA Z\x81rich \xBA\r\n"}},
       "<title>Z\xC3\xBCrich</title>"},
      {"no heading anywhere", {HtmlBulletin{"NOTE.asc", "Read me\r\n"}}, "<title>Bulletins</title>"},
      {"no bulletin", {}, "<title>Bulletins</title>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (bool showCodes : {false, true}) {
      const std::string page = renderHtmlPage(c.bulletins, showCodes);
      // The title must come right after the charset line, so a browser knows the encoding before
      // it meets the first letter outside ASCII.
      EXPECT_NE(std::string::npos, page.find(std::string("<head>\n<meta charset=\"utf-8\">\n") + c.title + "\n"))
          << page.substr(0, 200);
    }
  }
}

TEST(HtmlPage, ShowsFileNamesAndCodesOnlyWhenAsked) {
  const std::string plain = renderHtmlPage({HtmlBulletin{"TOPCALL.ans", kBulletin}}, false);
  EXPECT_EQ(std::string::npos, plain.find("<h1")) << plain;
  EXPECT_EQ(std::string::npos, plain.find("<h2")) << plain;
  EXPECT_EQ(std::string::npos, plain.find("TOPCALL")) << plain;
  EXPECT_EQ(std::string::npos, plain.find("class=\"event\"")) << plain;
  // What is left: the frame and text lines and the empty line; the pause
  // prompt's line goes with its 0x01.
  const auto rows = readGrid(plain);
  ASSERT_EQ(5u, rows.size());
  // Twelve blanks stand before the frame in kBulletin, so its corner is in column 12.
  EXPECT_EQ("\xE2\x95\x94", rows[0][12].glyph);
  EXPECT_EQ(std::string::npos, plain.find(">P<")) << plain;
  EXPECT_EQ(std::string::npos, plain.find("continue")) << plain;

  const std::string coded = renderHtmlPage({HtmlBulletin{"TOPCALL.ans", kBulletin}}, true);
  EXPECT_NE(std::string::npos, coded.find("<h2>TOPCALL.ans</h2>"));
  EXPECT_NE(std::string::npos, coded.find(" clear screen (ESC[2J) "));
  EXPECT_NE(std::string::npos, coded.find(" pause: the BBS waits for a key (0x01) "));
  // The five rows of the plain page, plus the clear-screen rule, the prompt line and the pause
  // rule.
  EXPECT_EQ(8u, readGrid(coded).size());
}

TEST(HtmlPage, LaysABulletinOutInAnEightyColumnGridInDosColours) {
  const std::string page = renderHtmlPage({HtmlBulletin{"TOPCALL.ans", kBulletin}}, true);
  const auto rows = readGrid(page);
  // Rows: the clear-screen rule (no runs), four frame and text lines, the
  // empty line, the prompt, the pause rule.
  ASSERT_EQ(8u, rows.size());
  EXPECT_NE(std::string::npos, page.find("<span class=\"row\"><span class=\"event\">"));
  EXPECT_TRUE(rows[0].empty());
  EXPECT_TRUE(rows[7].empty());
  for (std::size_t r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(80u, rows[r].size());
  }

  // Columns count from 0 and follow from kBulletin. In row 3, twelve blanks and the frame fill
  // columns 0 to 12, then "  1. Kavo <K>" starts at 13, which puts the K of the name at 18 and the
  // '<' at 23.
  struct Expect {
    std::size_t row, column;
    const char* glyph;
    const char* colour;
    const char* background;
  } cells[] = {
      {1, 0, " ", "#AAAAAA", "#000000"},
      {1, 12, "\xE2\x95\x94", "#5555FF", "#000000"},  // ╔ in light blue
      {1, 13, "\xE2\x95\x90", "#5555FF", "#000000"},  // ═
      {1, 15, "\xE2\x95\x97", "#5555FF", "#000000"},  // ╗
      {2, 12, "\xE2\x95\x91", "#5555FF", "#000000"},  // ║
      {2, 13, "A", "#FFFF55", "#000000"},             // title in yellow
      {2, 14, "&", "#FFFF55", "#000000"},
      {3, 18, "K", "#55FFFF", "#000000"},  // name in light cyan
      {3, 23, "<", "#55FFFF", "#000000"},
      {3, 28, "1", "#FFFFFF", "#000000"},  // value in white
      {3, 30, "K", "#FFFFFF", "#000000"},
      {4, 12, "\xE2\x95\x9A", "#5555FF", "#000000"},  // ╚
      {4, 79, " ", "#AAAAAA", "#000000"},             // padding to the 80th column
      {6, 0, "P", "#55FF55", "#000000"},              // prompt in light green
      {6, 7, "E", "#FFFFFF", "#000000"},
      {6, 12, "]", "#55FF55", "#000000"},
  };
  for (const Expect& e : cells) {
    SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
    // Stops before an index beyond a short row; the row number itself is covered by the check for
    // eight rows above.
    ASSERT_LT(e.column, rows[e.row].size());
    const GridCell& c = rows[e.row][e.column];
    EXPECT_EQ(e.glyph, c.glyph);
    EXPECT_EQ(e.colour, c.colour);
    EXPECT_EQ(e.background, c.background);
  }
}

TEST(HtmlPage, ShowsEveryBulletinGivenInItsOwnGrid) {
  const std::string page =
      renderHtmlPage({HtmlBulletin{"ONE.asc", "one\r\n"}, HtmlBulletin{"TWO.ans", "\x1b[0;1;37;44mtwo\r\n"}}, false);
  ASSERT_EQ(1u, readGrid(page, 0).size());
  EXPECT_EQ("o", readGrid(page, 0)[0][0].glyph);
  EXPECT_EQ("#AAAAAA", readGrid(page, 0)[0][0].colour);
  const auto two = readGrid(page, 1);
  ASSERT_EQ(1u, two.size());
  EXPECT_EQ("t", two[0][0].glyph);
  EXPECT_EQ("#FFFFFF", two[0][0].colour);
  EXPECT_EQ("#0000AA", two[0][0].background);
  // "two" fills columns 0 to 2, so column 3 is the first padding cell. It stays black although the
  // blue background was still in force at the line end.
  EXPECT_EQ("#000000", two[0][3].background) << "the padding is the screen's black";
}

// The mark appears even with showCodes off, and its angle brackets are escaped like other text.
TEST(HtmlPage, MarksUnknownSequencesVisibly) {
  const std::string page = renderHtmlPage({HtmlBulletin{"X.ans", "\x1b[5mX"}}, false);
  EXPECT_NE(std::string::npos, page.find("<span class=\"mark\">&lt;ESC&gt;[5m</span>")) << page;
}

}  // namespace
}  // namespace kelno
