/*
 * Runs the whole command in-process through runViewCommand and checks its exit code, its two
 * output strings and the files it leaves behind. Tests that need files build their bulletins in a
 * temporary directory, so real reads and writes are exercised. Between them they cover the
 * terminal view, the HTML page, the rule on page names and the usage errors.
 */
#include "view/view_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kelno::tools {
namespace {

TEST(ViewerCommand, ShowsEachFileAndGoesOnPastOneMissing) {
  test::TempDir dir;
  dir.write("A.asc", "hi\r\n");
  std::string out, err;
  // The missing file comes last and costs only the exit code: the text of A.asc must still be in
  // out.
  EXPECT_EQ(1, runViewCommand({dir.file("A.asc"), dir.file("NONE.ans")}, &out, &err));
  // The heading carries the path as given, and the colours are reset before the line break.
  EXPECT_NE(std::string::npos, out.find("==== " + dir.file("A.asc") + " ====\n\x1b[0;37;40mhi\x1b[0m\n"));
  EXPECT_NE(std::string::npos, err.find("NONE.ans")) << err;
}

TEST(ViewerCommand, WritesOneHtmlPageInsteadOfShowing) {
  test::TempDir dir;
  dir.write("A.ans", "\x1b[1;33mhi\r\n");
  dir.write("B.asc", "yo\r\n");
  std::string out, err;
  // Here --show-codes follows OUT; the title test below puts it first, so both orders are covered.
  ASSERT_EQ(0, runViewCommand({"--html", dir.file("page.html"), "--show-codes", dir.file("A.ans"), dir.file("B.asc")},
                              &out, &err))
      << err;
  const std::string page = dir.read("page.html").value_or("");
  EXPECT_NE(std::string::npos, page.find("<h2>A.ans</h2>"));
  EXPECT_NE(std::string::npos, page.find("<h2>B.asc</h2>"));
  // SGR 1;33, bold with yellow, must come out as the bright yellow of the palette.
  EXPECT_NE(std::string::npos, page.find("color:#FFFF55"));
  // out isn't empty, as it reports the page written, so only escape sequences are ruled out.
  EXPECT_EQ(std::string::npos, out.find("\x1b[")) << "nothing for the terminal";
}

TEST(ViewerCommand, WritesThePageOnlyUnderAnHtmlName) {
  struct Case {
    const char* label;
    const char* page;
    bool written;
  } cases[] = {
      {"no extension", "page", false},
      {"a bulletin's name: OUT forgotten", "TOPCALL.ans", false},
      {"an extension that only starts like one", "page.html5", false},
      {"the extension on the directory only", "site.html/page", false},
      {".html", "page.html", true},
      {".htm in upper case", "PAGE.HTM", true},
      {".Html", "page.Html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh directory for each case keeps a page written by one from being found by the next.
    test::TempDir dir;
    dir.write("TOPCALL.ans", "\x1b[2Jcallers\r\n");
    dir.write("LASTTEN.ans", "last\r\n");
    // With this directory in place "site.html/page" could be created, so its absence shows that
    // the name was refused.
    dir.makeDir("site.html");
    std::string out, err;
    const int code =
        runViewCommand({"--html", dir.file(c.page), dir.file("TOPCALL.ans"), dir.file("LASTTEN.ans")}, &out, &err);
    // Matters most where OUT was forgotten: TOPCALL.ans is then taken as the page name and must
    // keep its bytes.
    EXPECT_EQ("\x1b[2Jcallers\r\n", dir.read("TOPCALL.ans").value_or("")) << "a bulletin is never overwritten";
    if (c.written) {
      EXPECT_EQ(0, code) << err;
      EXPECT_NE(std::string::npos, dir.read(c.page).value_or("").find("<!DOCTYPE html>"));
      continue;
    }
    EXPECT_EQ(2, code);
    EXPECT_EQ("", out);
    // A general usage error has two lines, the second pointing to --help; a refused page name gets
    // just one.
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << "one line: " << err;
    EXPECT_NE(std::string::npos, err.find(".html or .htm")) << err;
    EXPECT_NE(std::string::npos, err.find(dir.file(c.page))) << err;
    // TOPCALL.ans exists already as a bulletin, so its absence can't be asked for; the comparison
    // above covers it.
    if (std::string(c.page) != "TOPCALL.ans") {
      EXPECT_FALSE(dir.exists(c.page)) << "nothing written";
    }
  }
}

TEST(ViewerCommand, TitlesThePageWithTheBoardsHeadingAndShowsCodesOnlyWhenAsked) {
  test::TempDir dir;
  // The head of a bulletin as KELNO writes one, then a pause.
  dir.write("TOPCALL.ans",
            "\x1b[2J\x1b[40m            \xC9\xCD\xCD\xCD\xBB\r\n"
            "\x1b[40m            \xBA   Night Harbour BBS   \xBA\r\n"
            "Press a key\x01");
  for (bool showCodes : {false, true}) {
    SCOPED_TRACE(showCodes ? "--show-codes" : "without --show-codes");
    std::vector<std::string> args = {"--html", dir.file("page.html"), dir.file("TOPCALL.ans")};
    if (showCodes) args.insert(args.begin(), "--show-codes");
    std::string out, err;
    ASSERT_EQ(0, runViewCommand(args, &out, &err)) << err;
    const std::string page = dir.read("page.html").value_or("");
    // The title is the heading without the frame characters and the spaces around it, and it is
    // the same in both modes.
    EXPECT_NE(std::string::npos, page.find("<title>Night Harbour BBS</title>")) << page.substr(0, 200);
    for (const char* code : {"<h2>TOPCALL.ans</h2>", " clear screen (ESC[2J) ", " pause: the BBS waits for a key "}) {
      SCOPED_TRACE(code);
      // Comparing with showCodes checks both ways: each text must be there with the option and
      // missing without it.
      EXPECT_EQ(showCodes, page.find(code) != std::string::npos);
    }
  }
}

TEST(ViewerCommand, ExplainsUsage) {
  std::string out, err;
  EXPECT_EQ(2, runViewCommand({}, &out, &err));
  EXPECT_NE(std::string::npos, err.find("kelno-view --help"));
  EXPECT_EQ(2, runViewCommand({"--html"}, &out, &err));
  // A.ans doesn't exist, but the unknown option ends the run before any file is read.
  EXPECT_EQ(2, runViewCommand({"--colour", "A.ans"}, &out, &err));
  out.clear();
  EXPECT_EQ(0, runViewCommand({"--help"}, &out, &err));
  EXPECT_NE(std::string::npos, out.find("--html OUT"));
  EXPECT_NE(std::string::npos, out.find("--show-codes"));
  EXPECT_NE(std::string::npos, out.find(".html or .htm"));
}

}  // namespace
}  // namespace kelno::tools
