/*
 * Checks the command line in two layers: parseSampleCommand alone, for values, defaults and
 * messages, and runSampleCommand, for exit codes, texts and the board it leaves in a temporary
 * directory. Both get kNow instead of the host's clock. The shell lines are compared with text
 * written out in full as well as with what kelnoCommandLines returns, since the latter alone would
 * agree with its own mistakes.
 */
#include "samplebbs/sample_bbs_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kelno::tools {
namespace {

const LocalDateTime kNow{2026, 12, 22, 9, 30, 0};

// Some values follow an '=' and others are the next argument. The seed is 2^64 - 1, the largest
// that parseNumber lets through, and --box is at its upper limit of 4.
TEST(SampleBbsCommand, ParsesEveryOptionInBothForms) {
  SampleCommand c;
  std::string error;
  ASSERT_TRUE(parseSampleCommand(
      {"--users", "70000", "--areas=40", "--files-per-area", "3", "--callers=5", "--seed", "18446744073709551615",
       "--now", "2025-02-03T04:05", "--cfg-dir", "/tmp/x", "--days=30", "--box", "4", "--renumber", "--century", "out"},
      kNow, &c, &error))
      << error;
  EXPECT_EQ(70000u, c.options.users);
  EXPECT_EQ(40u, c.options.areas);
  EXPECT_EQ(3u, c.options.filesPerArea);
  EXPECT_EQ(5u, c.options.callers);
  EXPECT_EQ(UINT64_MAX, c.options.seed);
  EXPECT_EQ(2025, c.options.now.year);
  EXPECT_EQ(2, c.options.now.month);
  EXPECT_EQ(3, c.options.now.day);
  EXPECT_EQ(4, c.options.now.hour);
  EXPECT_EQ(5, c.options.now.minute);
  EXPECT_EQ("/tmp/x", c.cfgDir);
  EXPECT_EQ(30, c.options.days);
  EXPECT_EQ(4, c.options.box);
  EXPECT_EQ("out", c.dir);
  EXPECT_TRUE(c.options.renumber);
  EXPECT_TRUE(c.options.century);
  EXPECT_FALSE(c.appendCall);
}

TEST(SampleBbsCommand, DefaultsToNowAndAModestBoard) {
  SampleCommand c;
  std::string error;
  ASSERT_TRUE(parseSampleCommand({"dir"}, kNow, &c, &error)) << error;
  EXPECT_EQ(250u, c.options.users);
  EXPECT_EQ(22, c.options.now.day);
  EXPECT_EQ(30, c.options.now.minute);
  EXPECT_EQ(60, c.options.days);
  EXPECT_FALSE(c.options.renumber);
  EXPECT_FALSE(c.options.century);
}

// Each message is looked for inside the error, so a row may give just its start. 30 February
// passes the range tests and fails only in parseDateTime's round trip; "-1" fails at its sign.
TEST(SampleBbsCommand, RefusesBadArguments) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no directory", {"--users", "5"}, "no directory given"},
      {"two directories", {"a", "b"}, "more than one directory given"},
      {"unknown option", {"--colour", "a"}, "unknown option --colour"},
      {"missing value", {"a", "--users"}, "missing value after --users"},
      {"not a number", {"--users", "many", "a"}, "bad value for --users: \"many\""},
      {"negative", {"--areas=-1", "a"}, "bad value for --areas"},
      {"box out of range", {"--box", "5", "a"}, "bad value for --box"},
      {"bad time", {"--now", "2026-02-30T10:00", "a"}, "bad value for --now"},
      {"time without minutes", {"--now", "2026-02-03", "a"}, "bad value for --now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SampleCommand command;
    std::string error;
    EXPECT_FALSE(parseSampleCommand(c.args, kNow, &command, &error));
    EXPECT_NE(std::string::npos, error.find(c.message)) << error;
  }
}

// An empty argument list is a usage error, since it names no directory, and its text must point to
// --help.
TEST(SampleBbsCommand, RunReportsUsageErrorsAndHelp) {
  std::string out, err;
  EXPECT_EQ(2, runSampleCommand({}, kNow, &out, &err));
  EXPECT_NE(std::string::npos, err.find("kelno-samplebbs --help")) << err;
  out.clear();
  err.clear();
  EXPECT_EQ(0, runSampleCommand({"--help"}, kNow, &out, &err));
  // An option added to the parser belongs in this list too, or its absence from the help goes
  // unnoticed.
  for (const char* option : {"--users", "--areas", "--files-per-area", "--callers", "--seed", "--now", "--cfg-dir",
                             "--append-call", "--renumber", "--century"}) {
    EXPECT_NE(std::string::npos, out.find(option)) << option;
  }
}

TEST(SampleBbsCommand, RunWritesTheBoardAndSaysWhere) {
  test::TempDir dir;
  std::string out, err;
  ASSERT_EQ(0, runSampleCommand({"--users", "20", dir.path()}, kNow, &out, &err)) << err;
  EXPECT_NE(std::string::npos, out.find(dir.path())) << out;
  EXPECT_TRUE(dir.exists("RA/CONFIG.RA"));
}

TEST(SampleBbsCommand, RunTakesARelativeDirectoryAndSaysHowToRunKelnoOnIt) {
  test::TempDir dir;
  // With a null buffer getcwd allocates the text itself, hence the free below.
  char* before = getcwd(nullptr, 0);
  ASSERT_NE(nullptr, before);
  // The working directory belongs to the whole process. The exit codes are asserted only after the
  // way back, because a failed ASSERT leaves the test at once and would strand later tests in the
  // temporary directory.
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  std::string out, err, cfgOut;
  const int code = runSampleCommand({"--users", "20", "board/./new/"}, kNow, &out, &err);
  const int cfgCode = runSampleCommand({"--users", "20", "--cfg-dir", "../cfg", "other"}, kNow, &cfgOut, &err);
  ASSERT_EQ(0, chdir(before));
  std::free(before);
  ASSERT_EQ(0, code) << err;
  ASSERT_EQ(0, cfgCode) << err;
  EXPECT_TRUE(dir.exists("board/new/RA/CONFIG.RA"));
  // "board/./new/" must lose its "." and its last slash on the way to the printed path.
  const std::string board = dir.file("board/new");
  EXPECT_NE(std::string::npos, out.find(kelnoCommandLines(board, dir.file("board/new/RA")))) << out;
#if defined(_WIN32)
  EXPECT_TRUE(out.ends_with("Check it:\n  cd /d \"" + board + "\\RA\" && set \"KELNO_DRIVE_C=" + board +
                            "\" && set \"RA=C:\\RA\" && kelno --check\n"))
      << out;
  const std::string parent = dir.path().substr(0, dir.path().find_last_of('\\'));
  EXPECT_NE(std::string::npos, cfgOut.find(kelnoCommandLines(dir.file("other"), parent + "\\cfg"))) << cfgOut;
#else
  // Spelled out without quotes, which holds as long as the temporary path has only characters that
  // shellWord leaves plain.
  EXPECT_TRUE(
      out.ends_with("Check it:\n  cd " + board + "/RA && KELNO_DRIVE_C=" + board + " RA='C:\\RA' kelno --check\n"))
      << out;
  // "../cfg" was given from inside the temporary directory, so it lies beside it, in the parent.
  const std::string parent = dir.path().substr(0, dir.path().find_last_of('/'));
  EXPECT_NE(std::string::npos, cfgOut.find(kelnoCommandLines(dir.file("other"), parent + "/cfg"))) << cfgOut;
#endif
}

#if !defined(_WIN32)
// One path serves as board and configuration directory, so the quoted word appears in four places.
// A blank would split the word, $ and * would be expanded, and a single quote needs the close,
// escape and reopen form.
TEST(SampleBbsCommand, CommandLinesQuoteWhatTheShellWouldSplit) {
  struct Case {
    std::string dir;
    std::string word;
  };
  const Case cases[] = {
      {"/srv/bbs-1/board.2", "/srv/bbs-1/board.2"},
      {"/srv/my board", "'/srv/my board'"},
      {"/srv/it's", "'/srv/it'\\''s'"},
      {"/srv/$HOME", "'/srv/$HOME'"},
      {"/srv/a*b", "'/srv/a*b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ("Run KELNO on it:\n  cd " + c.word + " && KELNO_DRIVE_C=" + c.word +
                  " RA='C:\\RA' kelno\nCheck it:\n  cd " + c.word + " && KELNO_DRIVE_C=" + c.word +
                  " RA='C:\\RA' kelno --check\n",
              kelnoCommandLines(c.dir, c.dir));
  }
}
#endif

}  // namespace
}  // namespace kelno::tools
