#include "run/run_locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::BbsFixture;

constexpr const char* kWaiting = "\n\xFE KELNO waiting for another run to finish...";
// A board of one list and the last callers, with a kelno.dat of its own;
// returns that kelno.dat, which a run that gives up leaves as it is.
std::string writeLockedBoard(BbsFixture& bbs) {
  bbs.writeSetup();
  bbs.writeConfig("BBS b\nCalls TOPCALL\nLastTen LASTTEN\n");
  bbs.writeUsers({});
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}});
  const std::string history = std::string(440, 'h');
  bbs.dir.write("kelno.dat", history);
  return history;
}

// Both of a run's locks are waited for alike: the history directory's
// first, before anything is read, and the bulletin directories' after the
// scans, before kelno.dat and the first list. The first try and 240 more,
// 250 ms apart (the double's sleeps): the last one at 60 s.
TEST(RunLock, ALockHeldElsewhereIsWaitedForUpToAMinuteThenTheRunGivesUpWithoutWriting) {
  enum class Held { kHistory, kBulletins };
  struct Case {
    const char* label;
    Held lock;
    int heldFor;  // tries that find the lock held
    int code;
  } cases[] = {
      {"history: free", Held::kHistory, 0, 0},
      {"history: freed after one try", Held::kHistory, 1, 0},
      {"history: freed at the last try", Held::kHistory, 240, 0},
      {"history: held past the minute", Held::kHistory, 241, 75},
      {"bulletins: free", Held::kBulletins, 0, 0},
      {"bulletins: freed after one try", Held::kBulletins, 1, 0},
      {"bulletins: freed at the last try", Held::kBulletins, 240, 0},
      {"bulletins: held past the minute", Held::kBulletins, 241, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    const std::string history = writeLockedBoard(bbs);
    const bool historyHeld = c.lock == Held::kHistory;
    if (historyHeld) {
      bbs.platform.holdLockElsewhere(c.heldFor);
    } else {
      bbs.platform.holdDirectoryLockElsewhere(c.heldFor);
    }

    EXPECT_EQ(c.code, bbs.run());
    const int retries = std::min(c.heldFor, 240);
    EXPECT_EQ(historyHeld ? retries + 1 : 1, bbs.platform.lockAttempts());
    // A run that gives up on the history's lock never comes to the others.
    EXPECT_EQ(historyHeld ? (c.code == 75 ? 0 : 1) : retries + 1, bbs.platform.directoryLockAttempts());
    EXPECT_EQ(retries * 250, bbs.platform.sleptMilliseconds());
    const std::string& out = bbs.platform.console();
    if (historyHeld) {
      // The wait comes first, right after the banner.
      EXPECT_TRUE(out.starts_with(std::string(kBanner) + (c.heldFor > 0 ? kWaiting : "") + "\n")) << out;
    } else {
      // The wait comes after the scans, before kelno.dat and the first list.
      const std::size_t scanned = out.find("USERS.BBS");
      ASSERT_NE(std::string::npos, scanned);
      EXPECT_EQ(c.heldFor > 0 ? out.find(kWaiting, scanned) : std::string::npos, out.find(kWaiting));
    }
    EXPECT_EQ(out.find(kWaiting), out.rfind(kWaiting));  // said once
    if (c.code == 75) {
      EXPECT_TRUE(out.ends_with(std::string(kWaiting) + "\n\a\xFE KELNO abort - another run is active")) << out;
      EXPECT_TRUE(std::filesystem::is_empty(bbs.dir.file("BBS/TXT")));
      EXPECT_EQ(history, bbs.dir.read("kelno.dat").value_or(""));
      // Given up before the first read: nothing read.
      if (historyHeld) {
        EXPECT_TRUE(bbs.platform.opens().empty());
      }
    } else {
      if (historyHeld) {
        const std::string reading =
            std::string(kBanner) + (c.heldFor > 0 ? kWaiting : "") + "\n\n\xFE KELNO reading C:\\BBS\\CONFIG.RA...";
        EXPECT_BYTES(reading, out.substr(0, reading.size()));
      }
      EXPECT_NE(std::string::npos, bbs.bulletin("TOPCALL.asc").find("Top Ten Callers"));
      EXPECT_NE(history, bbs.dir.read("kelno.dat").value_or(""));
    }
  }
}

TEST(RunLock, ABulletinDirectoryThatIsTheHistoryDirectoryIsNotLockedTwice) {
  // The program runs in C:\, which holds kelno.dat; the bulletins go there
  // too, and to C:\BBS\TXT. A second lock of the run's own would be held.
  BbsFixture bbs;
  bbs.writeSetup("C:\\");
  bbs.writeConfig("BBS b\nCalls TOPCALL\nLastTen LASTTEN\nPosters BBS\\TXT\\TOPPOST\n");
  bbs.writeUsers({});
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}});

  EXPECT_EQ(0, bbs.run());
  EXPECT_EQ(1, bbs.platform.directoryLockAttempts());
  EXPECT_EQ(0, bbs.platform.sleptMilliseconds());
  EXPECT_TRUE(bbs.dir.read("TOPCALL.asc").has_value());
  EXPECT_TRUE(bbs.dir.read("BBS/TXT/TOPPOST.asc").has_value());
}

TEST(RunLock, AQuietRunSaysOnceThatNoLockCanBeHad) {
  constexpr const char* kUnlocked = "kelno: KELNO - runs are not kept apart here: no flock on /srv\n";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    bool said;
  } cases[] = {
      {"quiet", {"-q"}, true},
      {"on the screen: as it always was", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BbsFixture bbs;
    bbs.writeSmallBoard();
    BbsFixture locked;
    locked.writeSmallBoard();
    bbs.platform.haveNoLocks("no flock on /srv");

    EXPECT_EQ(0, bbs.run(c.args));
    EXPECT_EQ(0, locked.run(c.args));
    const std::string& out = bbs.platform.console();
    // The history's lock and the bulletins' both fail; the run goes on.
    EXPECT_EQ(1, bbs.platform.lockAttempts());
    EXPECT_EQ(1, bbs.platform.directoryLockAttempts());
    EXPECT_EQ(0, bbs.platform.sleptMilliseconds());
    // A quiet run says it in its log, once.
    EXPECT_BYTES(c.said ? kUnlocked : "", bbs.platform.errors());
    EXPECT_BYTES("", locked.platform.errors());
    EXPECT_BYTES(locked.platform.console(), out);
    for (const char* name : {"TOPCALL.ans", "LASTTEN.asc", "TOPFILES.asc"}) {
      EXPECT_EQ(locked.bulletin(name), bbs.bulletin(name)) << name;
    }
  }
}

// The temporary files a killed run left beside kelno.dat: those over an
// hour old are listed by a check and removed by the next run once it holds
// the lock; a newer one may be a live run's and stays.
TEST(RunLock, TheRunThatHoldsTheLockRemovesWhatKilledRunsLeft) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  const auto leave = [&](const std::string& name, time_t age) {
    bbs.dir.write(name, "half a kelno.dat");
    test::setAge(bbs.dir.file(name), age);
  };
  leave("KELNOAAA.$$$", 2 * 60 * 60);
  leave("KELNOAAB.$$$", 10 * 60);
  leave("KELNOAAC.$$$.keep", 2 * 60 * 60);
  // The bulletin directory's, under its own lock.
  leave("BBS/TXT/KELNOAAD.$$$", 2 * 60 * 60);
  leave("BBS/TXT/KELNOAAE.$$$", 10 * 60);

  const auto before = bbs.dir.snapshot();
  ASSERT_EQ(0, bbs.run({"--check"}));
  EXPECT_EQ(before, bbs.dir.snapshot());
  EXPECT_NE(std::string::npos,
            bbs.platform.console().find("\nleftover KELNOAAA.$$$ -> " + bbs.dir.file("KELNOAAA.$$$") +
                                        ": a temporary file of a run that was stopped, removed by "
                                        "the next run\n"))
      << bbs.platform.console();
  EXPECT_EQ(std::string::npos, bbs.platform.console().find("KELNOAAB")) << bbs.platform.console();
  EXPECT_NE(std::string::npos, bbs.platform.console().find("\nleftover C:\\BBS\\TXT\\KELNOAAD.$$$ -> " +
                                                           bbs.dir.file("BBS/TXT/KELNOAAD.$$$") + ": "))
      << bbs.platform.console();
  EXPECT_EQ(std::string::npos, bbs.platform.console().find("KELNOAAE")) << bbs.platform.console();

  bbs.platform.clearConsole();
  ASSERT_EQ(0, bbs.run());
  EXPECT_FALSE(bbs.dir.exists("KELNOAAA.$$$"));
  EXPECT_TRUE(bbs.dir.exists("KELNOAAB.$$$"));
  EXPECT_TRUE(bbs.dir.exists("KELNOAAC.$$$.keep"));
  EXPECT_FALSE(bbs.dir.exists("BBS/TXT/KELNOAAD.$$$"));
  EXPECT_TRUE(bbs.dir.exists("BBS/TXT/KELNOAAE.$$$"));
}

}  // namespace
}  // namespace kelno
