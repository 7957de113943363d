#include "view/view_command.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno::tools {
namespace {

TEST(ViewerCommand, ShowsEachFileAndGoesOnPastOneMissing) {
  test::TempDir dir;
  dir.write("A.asc", "hi\r\n");
  std::string out, err;
  EXPECT_EQ(1, runViewCommand({dir.file("A.asc"), dir.file("NONE.ans")}, &out, &err));
  EXPECT_NE(std::string::npos, out.find("==== " + dir.file("A.asc") + " ====\n\x1b[0;37;40mhi\x1b[0m\n"));
  EXPECT_NE(std::string::npos, err.find("NONE.ans")) << err;
}

TEST(ViewerCommand, WritesOneHtmlPageInsteadOfShowing) {
  test::TempDir dir;
  dir.write("A.ans", "\x1b[1;33mhi\r\n");
  dir.write("B.asc", "yo\r\n");
  std::string out, err;
  ASSERT_EQ(0, runViewCommand({"--html", dir.file("page.html"), dir.file("A.ans"), dir.file("B.asc")}, &out, &err))
      << err;
  const std::string page = dir.read("page.html").value_or("");
  EXPECT_NE(std::string::npos, page.find("<h2>A.ans</h2>"));
  EXPECT_NE(std::string::npos, page.find("<h2>B.asc</h2>"));
  EXPECT_NE(std::string::npos, page.find("color:#FFFF55"));
  EXPECT_EQ(std::string::npos, out.find("\x1b[")) << "nothing for the terminal";
}

TEST(ViewerCommand, ExplainsUsage) {
  std::string out, err;
  EXPECT_EQ(2, runViewCommand({}, &out, &err));
  EXPECT_NE(std::string::npos, err.find("kelno-view --help"));
  EXPECT_EQ(2, runViewCommand({"--html"}, &out, &err));
  EXPECT_EQ(2, runViewCommand({"--colour", "A.ans"}, &out, &err));
  out.clear();
  EXPECT_EQ(0, runViewCommand({"--help"}, &out, &err));
  EXPECT_NE(std::string::npos, out.find("--html OUT"));
}

}  // namespace
}  // namespace kelno::tools
