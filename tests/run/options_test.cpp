// The command line: the quiet mode for cron, help, the end of the options,
// the directory options and the faults of a command line.
#include "run/run.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;

// What a run leaves behind: every file of the board's tree.
std::map<std::string, std::string> outputs(const BbsFixture& bbs) { return bbs.dir.snapshot(); }

struct QuietCase {
  const char* label;
  std::function<void(BbsFixture&)> spoil;  // applied to the board before both runs
  int code;
  std::vector<std::string> messages;  // the faults and warnings, in order, as the screen has them
  std::vector<std::string> logLines;  // the quiet run's stderr; "@" stands for the board's host directory
};

std::string onBoard(const std::string& line, const BbsFixture& bbs) { return test::onHost(line, bbs.dir); }

// The same board run with and without -q: the same files and exit code; the
// quiet run prints nothing on stdout and each fault and warning as a log
// line on stderr: its text, unframed, with the host path and the reason of
// a failure on a file, and the configuration's warnings the check finds.
TEST(QuietRun, SameFilesAndCodeFaultsAndWarningsAsLogLines) {
  const QuietCase cases[] = {
      {"a run that succeeds", [](BbsFixture&) {}, 0, {}, {}},
      {"LASTCALL.BBS missing: two warnings",
       [](BbsFixture& b) { std::remove(b.dir.file("BBS/LASTCALL.BBS").c_str()); },
       0,
       {"\n\xFE KELNO - Cannot access C:\\BBS\\LASTCALL.BBS", "\n\xFE KELNO - Writing default last ten callers file"},
       {"kelno: KELNO - Cannot access C:\\BBS\\LASTCALL.BBS (@/BBS/LASTCALL.BBS: No such file or directory)",
        "kelno: KELNO - Writing default last ten callers file"}},
      {"a bulletin that cannot be created: its keyword and file",
       [](BbsFixture& b) { b.platform.failCreate("TOPPOST.asc"); },
       2,
       {"\n\n\a\xFE KELNO error writing top poster file."},
       {"kelno: KELNO error writing top poster file. (Posters: C:\\BBS\\TXT\\TOPPOST.ans)"}},
      {"the two downloader lists share a text, told apart by keyword; the file that failed",
       [](BbsFixture& b) { b.dir.makeDir("BBS/TXT/TOPDLF.asc"); },
       2,
       {"\n\n\a\xFE KELNO error writing top downloader file."},
       {"kelno: KELNO error writing top downloader file. (DownloadsF: C:\\BBS\\TXT\\TOPDLF.asc, "
        "@/BBS/TXT/TOPDLF.asc: Is a directory)"}},
      {"USERS.BBS missing",
       [](BbsFixture& b) { std::remove(b.dir.file("BBS/USERS.BBS").c_str()); },
       5,
       {"\n\a\xFE KELNO abort - cannot open C:\\BBS\\USERS.BBS"},
       {"kelno: KELNO abort - cannot open C:\\BBS\\USERS.BBS (@/BBS/USERS.BBS: No such file or directory)"}},
      {"a configuration fault, and the nearest keyword",
       [](BbsFixture& b) { b.writeConfig("BBS b\nCals TOPCALL\n"); },
       1,
       {"\n\aKELNO abort - bad cfg option = Cals", "\n\a\xFE KELNO abort - no output file specified\n"},
       {"kelno: KELNO abort - bad cfg option = Cals", "kelno: KELNO abort - no output file specified",
        "kelno: warning: KELNO.CFG line 2: Cals is no keyword: the lines from here on are not read; did you mean "
        "Calls?"}},
      {"configuration warnings: the code stays, text in UTF-8",
       [](BbsFixture& b) { b.writeConfig(std::string(BbsFixture::kEveryListConfig) + "Title_Color Purpl\x82\n"); },
       0,
       {},
       {"kelno: warning: KELNO.CFG line 11: Title_Color \"Purpl\xC3\xA9\" names no colour: the title stays grey"}},
      {"no configuration file: its name and why",
       [](BbsFixture& b) { std::remove(b.dir.file("KELNO.CFG").c_str()); },
       1,
       {"\n\n\a\a\xFE KELNO abort - no cfg file"},
       {"kelno: KELNO abort - no cfg file (KELNO.CFG, @/KELNO.CFG: No such file or directory)"}},
      {"too little free space",
       [](BbsFixture& b) { b.platform.setFreeKilobytes(3); },
       1,
       {"\n\a\xFE KELNO abort - insufficient disk space drive C"},
       {"kelno: KELNO abort - insufficient disk space drive C"}},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture loud, quiet;
    for (BbsFixture* bbs : {&loud, &quiet}) {
      bbs->writeSmallBoard();
      c.spoil(*bbs);
    }
    EXPECT_EQ(c.code, loud.run());
    EXPECT_EQ(c.code, quiet.run({"-q"}));
    EXPECT_EQ(outputs(loud), outputs(quiet));
    EXPECT_EQ(0, quiet.platform.clears());
    EXPECT_BYTES("", quiet.platform.console());
    EXPECT_BYTES("", loud.platform.errors());

    std::size_t at = 0;
    for (const std::string& message : c.messages) {
      // The screen's bytes stand in the normal run's output, in this order.
      at = loud.platform.console().find(message, at);
      EXPECT_NE(std::string::npos, at) << message;
    }
    std::string expected;
    for (const std::string& line : c.logLines) expected.append(onBoard(line, quiet)).append("\n");
    EXPECT_BYTES(expected, quiet.platform.errors());
  }
}

TEST(QuietRun, LongFormAndConfigurationName) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.writeConfig(BbsFixture::kEveryListConfig, "OTHER.CFG");
  std::remove(bbs.dir.file("KELNO.CFG").c_str());
  EXPECT_EQ(0, bbs.run({"--quiet", "OTHER.CFG"}));
  EXPECT_BYTES("", bbs.platform.console());
  EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.asc").find("Bob Baker"));
  // After the name an option is one of the ignored further arguments.
  EXPECT_EQ(0, bbs.run({"OTHER.CFG", "-q"}));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("KELNO done."));
}

// A command line that cannot be taken: its one line on standard error,
// nothing on standard output, code 64, and nothing entered, read or written.
// "-C NOWHERE" first shows that no directory is entered before the fault.
TEST(Options, UsageFaultsEndWith64BeforeAnyDirectoryIsEntered) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"-x"}, "unknown option -x (try kelno --help)"},
      {{"-x", "KELNO.CFG"}, "unknown option -x (try kelno --help)"},
      {{"-q", "--verbose"}, "unknown option --verbose (try kelno --help)"},
      {{"-"}, "unknown option - (try kelno --help)"},
      {{"-Q"}, "unknown option -Q (try kelno --help)"},
      {{"--check=yes"}, "unknown option --check=yes (try kelno --help)"},
      {{"--directoryBBS"}, "unknown option --directoryBBS (try kelno --help)"},
      {{"-C", "NOWHERE", "-x"}, "unknown option -x (try kelno --help)"},
      {{"-C"}, "a directory is needed after -C (try kelno --help)"},
      {{"-q", "-C", ""}, "a directory is needed after -C (try kelno --help)"},
      {{"-C", "NOWHERE", "--directory"}, "a directory is needed after --directory (try kelno --help)"},
      {{"--directory="}, "a directory is needed after --directory= (try kelno --help)"},
      {{"--check", "--watch"}, "--check and --watch do not go together (try kelno --help)"},
      {{"--preview"}, "a directory is needed after --preview (try kelno --help)"},
      {{"--web"}, "a directory is needed after --web (try kelno --help)"},
      {{"--web="}, "a directory is needed after --web= (try kelno --help)"},
      {{"--web", "", "--check"}, "a directory is needed after --web (try kelno --help)"},
      {{"--preview="}, "a directory is needed after --preview= (try kelno --help)"},
      {{"-q", "--preview", ""}, "a directory is needed after --preview (try kelno --help)"},
      {{"--preview", "BBS", "--check"}, "--preview and --check do not go together (try kelno --help)"},
      {{"--watch", "--preview=BBS"}, "--preview and --watch do not go together (try kelno --help)"},
      // An argument is the host's text: one line of text, whatever it holds.
      {{"-\x1B[2J\a\nkelno: forged"}, "unknown option -?[2J??kelno: forged (try kelno --help)"},
      {{"--\xFE\xFF\x9B"
        "caf\xC3\xA9"},
       "unknown option --???caf\xC3\xA9 (try kelno --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    const auto before = outputs(bbs);
    const std::string here = bbs.platform.hostPath("X").value_or("");
    EXPECT_EQ(64, bbs.run(c.args));
    EXPECT_BYTES("", bbs.platform.console());
    EXPECT_BYTES(test::onHost("kelno: " + c.line + "\n", bbs.dir), bbs.platform.errors());
    EXPECT_TRUE(bbs.platform.opens().empty());
    EXPECT_EQ(here, bbs.platform.hostPath("X").value_or(""));
    EXPECT_EQ(before, outputs(bbs));
  }
}

// A directory of the command line that cannot be used (-C, --web,
// --preview) is echoed as one line of text.
TEST(Options, ADirectoryThatCannotBeUsedIsEchoedAsText) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  const struct {
    const char* option;
    const char* line;
  } cases[] = {
      {"-C", "kelno: cannot enter directory "},
      {"--web", "kelno: cannot write the web files into "},
      {"--preview", "kelno: cannot use the preview directory "},
  };
  for (const auto& c : cases) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.option) + (quiet ? " -q" : ""));
      bbs.platform.clearConsole();
      std::vector<std::string> args{c.option, "NO\x1B[0m\a\nWHERE\x9B\xFF"};
      if (quiet) args.insert(args.begin(), "-q");
      EXPECT_EQ(1, bbs.run(args));
      EXPECT_BYTES("", bbs.platform.console());
      // The host's reason follows (Windows finds no such name valid).
      const std::string line = std::string(c.line) + "NO?[0m??WHERE??: ";
      EXPECT_EQ(0u, bbs.platform.errors().find(line)) << bbs.platform.errors();
      EXPECT_EQ(bbs.platform.errors().size() - 1, bbs.platform.errors().find('\n'));
    }
  }
}

// The board's own directory holds KELNO.CFG and kelno.dat; the run is
// started elsewhere and -C takes it there, in each of its spellings.
TEST(Options, DirectoryOptionEntersTheHistoryDirectoryFirst) {
  const std::vector<std::vector<std::string>> spellings = {
      {"-C", "BOARD"},
      {"-CBOARD"},
      {"--directory", "BOARD"},
      {"--directory=BOARD"},
      {"-C", "BBS", "-C", "../BOARD"},
      {"-C", "BOARD/DEEP", "--directory=.."},
      {"-q", "-C", "BOARD", "--", "KELNO.CFG"},
  };
  for (const std::vector<std::string>& args : spellings) {
    SCOPED_TRACE(args.back());
    BbsFixture bbs;
    bbs.writeSmallBoard();
    bbs.dir.makeDir("BOARD/DEEP");
    bbs.writeConfig(BbsFixture::kEveryListConfig, "BOARD/KELNO.CFG");
    std::remove(bbs.dir.file("KELNO.CFG").c_str());
    bbs.platform.setEnv("KELNO_DRIVE_D", bbs.dir.file("BOARD"));
    EXPECT_EQ(0, bbs.run(args));
    EXPECT_BYTES("", bbs.platform.errors());
    EXPECT_TRUE(bbs.dir.read("BOARD/kelno.dat").has_value());
    EXPECT_FALSE(bbs.dir.read("kelno.dat").has_value());
    EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.asc").find("Bob Baker"));
    EXPECT_EQ(3, bbs.platform.currentDrive());  // D:, which holds the directory now
  }
}

// A directory that cannot be entered: one line naming it and the host's
// reason, code 1, nothing read or written; the ones before it were entered.
TEST(Options, ADirectoryThatCannotBeEnteredEndsWithOne) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"-C", "NOWHERE"}, "cannot enter directory NOWHERE: No such file or directory"},
      {{"-C", "KELNO.CFG"}, "cannot enter directory KELNO.CFG: Not a directory"},
      {{"-C", "BBS", "-C", "BBS"}, "cannot enter directory BBS: No such file or directory"},
      {{"-CBBS", "--directory=TXT/NONE", "--check"}, "cannot enter directory TXT/NONE: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    const auto before = outputs(bbs);
    EXPECT_EQ(1, bbs.run(c.args));
    EXPECT_BYTES("", bbs.platform.console());
    EXPECT_BYTES(test::onHost("kelno: " + c.line + "\n", bbs.dir), bbs.platform.errors());
    EXPECT_TRUE(bbs.platform.opens().empty());
    EXPECT_EQ(before, outputs(bbs));
  }
}

// A board whose LASTCALL.BBS the first run cannot tell is not watched: the
// run's code at once.
TEST(Options, WatchOfABoardWithoutItsSetupEndsWithTheFirstRun) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  std::remove(bbs.dir.file("BBS/CONFIG.RA").c_str());
  EXPECT_EQ(5, bbs.run({"--watch"}));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("KELNO abort - cannot open C:\\BBS\\CONFIG.RA"));
}

TEST(Options, DoubleDashEndsTheOptions) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.writeConfig(BbsFixture::kEveryListConfig, "-odd.cfg");
  EXPECT_EQ(0, bbs.run({"-q", "--", "-odd.cfg"}));
  EXPECT_BYTES("", bbs.platform.console());
  EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.asc").find("Bob Baker"));
  // "--" alone leaves the default name.
  EXPECT_EQ(0, bbs.run({"--"}));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("KELNO done."));
}

TEST(Options, ShortHelpIsTheLongOneAndReadsNothing) {
  BbsFixture bbs;  // no CONFIG.RA
  EXPECT_EQ(0, bbs.run({"--help"}));
  const std::string help = bbs.platform.console();
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"-q", "-h"}, {"-h", "KELNO.CFG"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(0, bbs.run(args));
    EXPECT_BYTES(help, bbs.platform.console());
  }
  // The options first, --check first under troubleshooting.
  const std::size_t options = help.find("\nOptions:\n  -q, --quiet ");
  const std::size_t troubleshooting = help.find("\nTroubleshooting:\n  --check ");
  EXPECT_NE(std::string::npos, options);
  EXPECT_NE(std::string::npos, troubleshooting);
  EXPECT_LT(options, troubleshooting);
  EXPECT_LT(troubleshooting, help.find("\nEnvironment:\n"));
}

}  // namespace
}  // namespace kelno
