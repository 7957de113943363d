/*
 * Runs the whole program inside the test process on a small board in a temporary directory, and
 * checks the exit code, the console text and the files left behind. A test writes the setup,
 * configuration, users, callers and file areas it needs, often leaving one out to force a certain
 * end, then starts the run and asks the fake platform what was printed, opened or queried. The
 * order the tests pin down is setup, configuration, free-space guard, scans, and only then
 * bulletins. Files stay in place between runs of one test, so a later run meets the bulletins and
 * the kelno.dat of an earlier one unless the test removes them.
 */
#include "run/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;

constexpr const char* kBanner = "KELNO v2.50";

class Run : public ::testing::Test {
 protected:
  BbsFixture bbs;
};

TEST_F(Run, HelpAndVersionReadNothing) {
  // No CONFIG.RA exists: neither may complain about it.
  EXPECT_EQ(0, bbs.run({"--help"}));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("usage: kelno [CONFIGFILE]"));
  EXPECT_NE(std::string::npos, bbs.platform.console().find("KELNO_DRIVE_<L>"));
  // The progress line for the setup ends in these words, so their absence shows that the run never
  // got as far as reading it.
  EXPECT_EQ(std::string::npos, bbs.platform.console().find("CONFIG.RA..."));
  EXPECT_EQ(0, bbs.run({"--version"}));
  // Comparing the whole text also relies on the console holding the latest run only, without the
  // help text printed before.
  EXPECT_BYTES("KELNO v2.50\n", bbs.platform.console());
}

// Standard output that fails (closed, a full disk, a pipe gone) does not
// change the code: by the end the bulletins and the history are written.
TEST_F(Run, AFailedConsoleFlushKeepsTheCode) {
  bbs.writeSetup();
  bbs.writeConfig("BBS Test\nCalls TOPCALL\n");
  test::UserSpec ann;
  ann.name = "Ann";
  ann.calls = 3;
  bbs.writeUsers({ann});
  bbs.platform.failFlushes();
  EXPECT_EQ(0, bbs.run());
  EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.asc").find("Ann"));
  // This configuration names no list, which is a fault that ends with 1. Flushes still fail, so
  // the second run shows that an error code survives them as well as a 0 does.
  bbs.writeConfig("BBS Test\n");
  EXPECT_EQ(1, bbs.run());
}

TEST_F(Run, EndsAtTheFreeSpaceGuardBelowFourK) {
  bbs.writeSetup();
  bbs.writeConfig("BBS Test\nCalls D:TOPCALL\n");
  bbs.platform.setEnv("KELNO_DRIVE_D", bbs.dir.path());
  // Past the guard the run ends with 2: "D:" after the bulletin directory
  // is no valid path, so the bulletins cannot be written.
  struct Case {
    // Kilobytes on either side of the limit: 3 stops the run with 1, while 4 lets it go on until
    // the bulletin path fails with 2.
    uint64_t freeK;
    int code;
  } cases[] = {{3, 1}, {4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeK);
    bbs.writeUsers({});
    bbs.platform.setFreeKilobytes(c.freeK);
    EXPECT_EQ(c.code, bbs.run());
    const std::string prefix = std::string(kBanner) + "\n\n\xFE KELNO reading C:\\BBS\\CONFIG.RA...";
    if (c.code == 1) {
      EXPECT_BYTES(prefix + "\n\a\xFE KELNO abort - insufficient disk space drive D", bbs.platform.console());
    } else {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(0u, bbs.platform.console().rfind(prefix, 0));
      EXPECT_NE(std::string::npos, bbs.platform.console().find("\n\xFE KELNO reading C:\\BBS\\USERS.BBS..."));
    }
    // Free-space queries count drives from 1 for A, so D is 4, whereas currentDrive() counts from
    // 0.
    EXPECT_EQ(4, bbs.platform.freeSpaceQueries().back());  // drive D
  }
}

TEST_F(Run, FreeSpaceOfTheCurrentDriveOrOfANamedOne) {
  bbs.writeSetup();
  bbs.writeUsers({});
  // Drives count from 1: C is 3 and Q is 17. In the first row Calls has no drive and Posters names
  // E:, yet the last query is for the current drive and not for 5.
  struct Case {
    const char* label;
    const char* config;
    int drive;
    int code;
    const char* tail;
  } cases[] = {
      // Past the guard: 2, as a drive letter after the bulletin directory
      // makes a path no bulletin can be written to.
      {"no drive prefix: the current drive", "BBS b\nCalls TOPCALL\nPosters E:TOP\n", 3, 2, nullptr},
      {"lower-case letter folded", "BBS b\nCalls c:TOPCALL\n", 3, 2, nullptr},
      {"a drive that does not exist", "BBS b\nCalls Q:TOPCALL\n", 17, 1,
       "\n\a\xFE KELNO abort - insufficient disk space drive Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.writeConfig(c.config);
    EXPECT_EQ(c.code, bbs.run());
    EXPECT_EQ(c.drive, bbs.platform.freeSpaceQueries().back());
    if (c.tail) {
      const std::string& out = bbs.platform.console();
      // The last match starts at this offset exactly when the output ends with the tail.
      EXPECT_EQ(out.size() - std::string(c.tail).size(), out.rfind(c.tail));
    }
  }
}

TEST_F(Run, MissingSetupEndsWithFiveBeforeTheConfigurationIsRead) {
  bbs.writeConfig("BBS b\nCalls TOPCALL\n");
  EXPECT_EQ(5, bbs.run());
  EXPECT_BYTES(std::string(kBanner) + "\n\n\a\a\xFE KELNO abort - cannot open C:\\BBS\\CONFIG.RA",
               bbs.platform.console());
  // The drive to ask about depends on the configuration, so a run that ends before reading it must
  // not have queried any.
  EXPECT_TRUE(bbs.platform.freeSpaceQueries().empty());
}

TEST_F(Run, ConfigurationFaultEndsWithOne) {
  bbs.writeSetup();
  // CONFIG.RA exists, so its progress line comes first and the complaint about the configuration
  // file follows. The second argument changes nothing in the outcome.
  EXPECT_EQ(1, bbs.run({"MISSING.CFG", "ignored"}));
  EXPECT_BYTES(
      std::string(kBanner) + "\n\n\xFE KELNO reading C:\\BBS\\CONFIG.RA...\n\n\a\a\xFE KELNO abort - no cfg file",
      bbs.platform.console());
  EXPECT_TRUE(bbs.platform.freeSpaceQueries().empty());
}

TEST_F(Run, ConfigurationFileNameLongerThanItsFieldIsRefused) {
  bbs.writeSetup();
  // One character over the limit of 127. The refusal comes before CONFIG.RA is touched: the setup
  // is there, but the console shows no line about reading it.
  EXPECT_EQ(1, bbs.run({std::string(128, 'a')}));
  EXPECT_BYTES(std::string(kBanner) + "\n\a\xFE KELNO abort - cfg file name longer than 127 characters\n",
               bbs.platform.console());
}

TEST_F(Run, ManyRunsInOneProcessStartFromZero) {
  bbs.writeSetup();
  bbs.writeConfig("BBS b\nCalls TOPCALL\n");
  test::UserSpec ann;
  ann.name = "Ann Able";
  ann.calls = 7;
  bbs.writeUsers({ann});
  EXPECT_EQ(0, bbs.run());
  const std::string first = bbs.bulletin("TOPCALL.asc");
  // With the user file emptied, Ann could appear in the second bulletin only through state kept
  // from the first run or a file that was not rewritten.
  bbs.writeUsers({});
  EXPECT_EQ(0, bbs.run());
  EXPECT_NE(first, bbs.bulletin("TOPCALL.asc"));  // no candidate left over from the first run
  EXPECT_EQ(std::string::npos, bbs.bulletin("TOPCALL.asc").find("Ann Able"));
}

TEST_F(Run, EveryListFromABoardWithUsersCallersAndFiles) {
  bbs.writeSetup();
  bbs.writeConfig(
      "BBS Test Board\nSysop Sam Sysop\nDownloadsK TOPDLK\nDownloadsF TOPDLF\nUploadsK TOPULK\n"
      "UploadsF TOPULF\nCalls TOPCALL\nPosters TOPPOST\nLastTen LASTTEN\nFiles TOPFILES\n");
  test::UserSpec ann, sam;
  ann.name = "Ann Able";
  ann.calls = 3;
  ann.kbDownloaded = 120;
  // Differs from the Sysop line of the configuration in case only. With 99 calls he would lead the
  // callers, so his absence further down shows that the sysop is left out whatever the case.
  sam.name = "SAM SYSOP";
  sam.calls = 99;
  bbs.writeUsers({ann, sam});
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Sam Sysop", "", "09:30", 0}});
  // The second area has no name and gets no header file. The run has to pass over it, since a
  // missing header file would end it with 5.
  bbs.writeAreas({"Uploads", ""});
  // The entry with 0x08 in its last field has the larger count, 9 against 4, and would take first
  // place if it were listed.
  bbs.writeHeader(1, {{"GAME.ZIP", 4, 0}, {"HIDDEN.ZIP", 9, 0x08}});

  ASSERT_EQ(0, bbs.run());
  const std::string progress = "writing files";
  // Fixes the order of the work as well as the wording: users and files are all read before the
  // first list is selected. The record counter ends in CR, so on a screen each number overwrites
  // the one before.
  EXPECT_BYTES(std::string(kBanner) +
                   // clang-format off
                   "\n\n\xFE KELNO reading C:\\BBS\\CONFIG.RA..."
                   "\n\xFE KELNO reading C:\\BBS\\USERS.BBS..."
                   "\n\xFE KELNO detects 2 users...\n"
                   "\xFE KELNO reading record #1\r"
                   "\xFE KELNO reading record #2\r"
                   "\n"
                   "\n\xFE KELNO reading C:\\BBS\\FILES.RA..."
                   "\n\xFE KELNO processing area #1 - Uploads"
                   "\n"
                   "\n\xFE KELNO - selecting top downloaders by K..." + progress +
                   "\n\xFE KELNO - selecting top downloaders by files..." + progress +
                   "\n\xFE KELNO - selecting top uploaders by K..." + progress +
                   "\n\xFE KELNO - selecting top uploaders by files..." + progress +
                   "\n\xFE KELNO - selecting top callers..." + progress +
                   "\n\xFE KELNO - selecting top posters..." + progress +
                   "\n\xFE KELNO - selecting last ten callers..." + progress +
                   "\n\xFE KELNO - selecting top downloads..." + progress +
                   "\n\nKELNO done.\n",
               bbs.platform.console());
  // clang-format on
  for (const char* name : {"TOPDLK", "TOPDLF", "TOPULK", "TOPULF", "TOPCALL", "TOPPOST", "LASTTEN", "TOPFILES"}) {
    SCOPED_TRACE(name);
    std::string ans(name), asc(name);
    ans.append(".ans");
    asc.append(".asc");
    // Fifteen lines of 69 columns and CR LF, then the blank line.
    EXPECT_EQ(15u * 71u + 2u, bbs.bulletin(asc).size());
    EXPECT_GT(bbs.bulletin(ans).size(), bbs.bulletin(asc).size());
  }
  const std::string calls = bbs.bulletin("TOPCALL.asc");
  EXPECT_NE(std::string::npos, calls.find("   1. Ann Able                                      3  "));
  EXPECT_EQ(std::string::npos, calls.find("SAM"));
  const std::string last = bbs.bulletin("LASTTEN.asc");
  EXPECT_NE(std::string::npos, last.find("   1. Ann Able                            "));
  EXPECT_EQ(std::string::npos, last.find("Sysop"));
  EXPECT_NE(std::string::npos, bbs.bulletin("TOPFILES.asc").find("   1. GAME.ZIP    "));
  EXPECT_EQ(std::string::npos, bbs.bulletin("TOPFILES.asc").find("HIDDEN"));
  // The size does not follow the number of callers: a single listed caller still gives a file of
  // 440 bytes.
  EXPECT_EQ(440u, bbs.dir.read("kelno.dat").value_or("").size());
}

// Excluded users are left out of the six user lists and the last callers,
// by name only; the files list is not affected. An Exclude line that names
// nobody on the board changes no byte.
TEST_F(Run, ExcludedUsersLeaveTheUserListsAndTheLastCallersNotTheFiles) {
  const std::string lists =
      "BBS Test Board\nSysop Sam Sysop\nAlias\nDownloadsK TOPDLK\nDownloadsF TOPDLF\nUploadsK TOPULK\n"
      "UploadsF TOPULF\nCalls TOPCALL\nPosters TOPPOST\nLastTen LASTTEN\nFiles TOPFILES\n";
  const char* bulletins[] = {"TOPDLK", "TOPDLF", "TOPULK", "TOPULF", "TOPCALL", "TOPPOST", "LASTTEN", "TOPFILES"};
  bbs.writeSetup();
  test::UserSpec ann, bob, robot;
  ann.name = "Ann Able";
  bob.name = "Bob Baker";
  bob.handle = "Mail Robot";  // a handle equal to an excluded name: still listed
  robot.name = "Mail Robot";
  robot.handle = "Robby";
  for (test::UserSpec* u : {&ann, &bob, &robot}) {
    // Equal counts above zero qualify all three users for every user list, so a name can be absent
    // only because it was excluded.
    u->calls = u->kbDownloaded = u->kbUploaded = u->filesDownloaded = u->filesUploaded = 7;
    u->messagesPosted = 7;
  }
  bbs.writeUsers({ann, bob, robot});
  bbs.writeCallers(
      {{"Ann Able", "", "09:15", 0}, {"MAIL ROBOT", "Robby", "09:30", 0}, {"Bob Baker", "Mail Robot", "09:45", 0}});
  bbs.writeAreas({"Uploads"});
  bbs.writeHeader(1, {{"GAME.ZIP", 4, 0}});
  // Writes the configuration with the given Exclude lines, runs, and returns all sixteen bulletins
  // joined, so that two runs can be compared byte for byte. The history goes first, because
  // callers kept from an earlier run would otherwise reach the last-callers list of this one.
  auto runWith = [&](const std::string& excludes) {
    std::filesystem::remove(bbs.dir.file("kelno.dat"));
    bbs.writeConfig(lists + excludes);
    EXPECT_EQ(0, bbs.run());
    std::string all;
    for (const char* name : bulletins)
      all += bbs.bulletin(std::string(name) + ".ans") + bbs.bulletin(std::string(name) + ".asc");
    return all;
  };

  const std::string asToday = runWith("");
  // The blank after "Ann Able" counts as part of the name, so this line matches nobody and she
  // stays listed.
  EXPECT_EQ(asToday, runWith("Exclude Nobody Here\nExclude Ann Able \n"));
  // Under Alias the lists show handles, so the robot appears as Robby. Seeing it here gives
  // meaning to its absence after the exclusion.
  EXPECT_NE(std::string::npos, asToday.find("Robby"));

  // The name matches without regard to case, and GAME.ZIP as a user name must not touch the file
  // of that name.
  runWith("Exclude mail robot\nExclude GAME.ZIP\n");
  for (const char* name : bulletins) {
    SCOPED_TRACE(name);
    const std::string asc = bbs.bulletin(std::string(name) + ".asc");
    EXPECT_EQ(std::string::npos, asc.find("Robby"));
    if (std::string_view(name) == "TOPFILES") {
      EXPECT_NE(std::string::npos, asc.find("   1. GAME.ZIP    "));
    } else {
      EXPECT_NE(std::string::npos, asc.find("Ann Able"));
      EXPECT_NE(std::string::npos, asc.find("Mail Robot"));  // Bob's handle
    }
  }
}

TEST_F(Run, ABulletinThatCannotBeWrittenEndsWithTwoUnlessTheRunAborts) {
  const std::string calls = "\n\xFE KELNO - selecting top callers...writing files";
  const std::string callsFailed = calls + "\n\n\a\xFE KELNO error writing top caller file.";
  const std::string posters = "\n\xFE KELNO - selecting top posters...writing files";
  const std::string lastTen = "\n\xFE KELNO - selecting last ten callers...writing files";
  // An abort outranks a failed bulletin: the last row ends with 1 instead of 2 and has no closing
  // line. kelno.dat is read only when the last callers are due, so the posters are still written
  // before that abort.
  struct Case {
    const char* label;
    const char* failingBulletin;  // its first write fails
    bool historyUnreadable;
    int code;
    std::string tail;
  } cases[] = {
      {"every pair written", "", false, 0, calls + posters + lastTen + "\n\nKELNO done.\n"},
      // The run reaches its end, and says so.
      {"one pair fails", "TOPCALL.asc", false, 2, callsFailed + posters + lastTen + "\n\nKELNO done.\n"},
      {"one pair fails, then kelno.dat cannot be read", "TOPCALL.asc", true, 1,
       callsFailed + posters + "\n\a\xFE KELNO abort - cannot read kelno.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row gets a board of its own, because the kelno.dat directory and the failing write
    // would otherwise carry over into the next one.
    BbsFixture fresh;
    fresh.writeSetup();
    fresh.writeUsers({});
    fresh.writeCallers({{"Ann Able", "", "09:15", 0}});
    fresh.writeConfig("BBS b\nCalls TOPCALL\nPosters TOPPOST\nLastTen LASTTEN\n");
    // A directory under that name exists but cannot be read as a file, which differs from a
    // missing history, with which a run simply starts afresh.
    if (c.historyUnreadable) fresh.dir.makeDir("kelno.dat");
    fresh.platform.failWrite(c.failingBulletin, 1);
    EXPECT_EQ(c.code, fresh.run());
    const std::string& out = fresh.platform.console();
    // Keeps the subtraction below from wrapping around when the output is shorter than the tail.
    ASSERT_GE(out.size(), c.tail.size());
    EXPECT_BYTES(c.tail, out.substr(out.size() - c.tail.size()));
  }
}

TEST_F(Run, TheConsoleIsPushedOutBeforeEachFileIsOpened) {
  // A run that is killed has shown how far it got.
  bbs.writeSetup();
  bbs.writeConfig("BBS b\nCalls TOPCALL\nLastTen LASTTEN\nFiles TOPFILES\n");
  bbs.writeUsers({});
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}});
  bbs.writeAreas({"Uploads"});
  bbs.writeHeader(1, {{"GAME.ZIP", 4, 0}});
  // Gives the run an existing history, so that opening it takes part in the check as well.
  bbs.dir.write("kelno.dat", std::string(440, '\0'));
  ASSERT_EQ(0, bbs.run());
  std::set<std::string> opened;
  for (const test::FakePlatform::Open& open : bbs.platform.opens()) {
    SCOPED_TRACE(open.path);
    EXPECT_TRUE(open.consoleFlushed);
    opened.insert(open.path);
  }
  // Comparing the full set keeps the loop above from passing on too few files: seven inputs, each
  // opened after the console was flushed.
  EXPECT_EQ((std::set<std::string>{"C:\\BBS\\CONFIG.RA", "KELNO.CFG", "C:\\BBS\\USERS.BBS", "C:\\BBS\\FILES.RA",
                                   "C:\\BBS\\FILES\\HDR\\fdb1.hdr", "kelno.dat", "C:\\BBS\\LASTCALL.BBS"}),
            opened);
}

TEST_F(Run, EachDirectoryIsListedOncePerRun) {
  // The directory's own listing keeps up with the temporary files a run
  // creates and renames there, so a run that replaces every bulletin and
  // kelno.dat lists each directory once: the current one (C:\ here), BBS,
  // its TXT, FILES and HDR. Each run on a platform of its own, as a process.
  bbs.writeSmallBoard();
  const auto runOnce = [&] {
    test::FakePlatform platform(bbs.dir.path());
    bbs.configure(platform);
    EXPECT_EQ(ExitCode::kDone, runKelno(platform, {})) << platform.console();
    return platform.listingsRead();
  };
  // Creates the bulletins and kelno.dat, so that the run measured next has to replace files and
  // not just add them.
  runOnce();
  // A third caller changes the history, which makes the measured run write kelno.dat again.
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:45", 0}, {"Cy Caller", "", "11:30", 0}});
  const std::string historyBefore = bbs.dir.read("kelno.dat").value_or("");
  EXPECT_EQ(5u, runOnce());
  EXPECT_NE(historyBefore, bbs.dir.read("kelno.dat").value_or(""));  // replaced, with Cy's call
}

TEST_F(Run, AFaultInAScanWritesNoBulletinAndLeavesTheHistory) {
  bbs.writeSetup();
  bbs.writeConfig("BBS b\nCalls TOPCALL\nLastTen LASTTEN\nFiles TOPFILES\n");
  bbs.writeUsers({});
  bbs.writeAreas({"Uploads"});  // its header file is missing
  bbs.dir.write("kelno.dat", std::string(440, 'h'));
  EXPECT_EQ(5, bbs.run());
  const std::string& out = bbs.platform.console();
  const std::string tail = "\n\xFE KELNO abort - cannot open C:\\BBS\\FILES\\HDR\\fdb1.hdr";
  EXPECT_EQ(out.size() - tail.size(), out.rfind(tail));
  // The callers list needs only the users, who had been read without trouble, yet its bulletin is
  // missing: nothing is written until every scan has succeeded.
  EXPECT_FALSE(bbs.dir.exists("BBS/TXT/TOPCALL.ans"));
  EXPECT_EQ(std::string(440, 'h'), bbs.dir.read("kelno.dat").value_or(""));
}

TEST_F(Run, ConfigurationFromALinuxEditorGivesCp437Bulletins) {
  bbs.writeSetup();
  bbs.writeUsers({});
  // The byte order mark must not spoil the first keyword, and UTF-8 letters become single CP437
  // bytes: C3 A9 turns into 82 and C3 BC into 81. The literal is split after the mark because the
  // B of "BBS" is a hex digit and would be taken into the escape.
  bbs.writeConfig(
      "\xEF\xBB\xBF"
      "BBS BBS Caf\xC3\xA9 Z\xC3\xBCrich\nCalls TOPCALL\n");
  ASSERT_EQ(0, bbs.run());
  EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.asc").find(" BBS Caf\x82 Z\x81rich "));
  EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.ans").find(" BBS Caf\x82 Z\x81rich "));
}

}  // namespace
}  // namespace kelno
