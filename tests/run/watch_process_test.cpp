// The real program's --watch as a service runs it: SIGHUP asks for a run
// (at once while it waits, once more during a run), a quiet watch logs one
// line per run and goes on past a run's fault, and a board directory
// replaced or made anew is watched again. Each test waits for states it can
// see: a bulletin rewritten, a run's last line, a lock, a watch's inode.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/bbs_fixture.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;
using test::BbsFixture;
using test::ProgramOutcome;
using test::ProgramRun;

constexpr auto kLimit = std::chrono::seconds(20);
constexpr const char* kDoneLine = "\n\nKELNO done.\n";

void writeBbs(BbsFixture& bbs) {
  bbs.writeSetup();
  bbs.writeConfig("BBS Watch Board\nCalls TOPCALL\nLastTen LASTTEN\n");
  test::UserSpec ann;
  ann.name = "Ann Able";
  ann.calls = 12;
  bbs.writeUsers({ann});
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:30", 0}});
  // Dated today, as the BBS writes it: an appended call is the one new call.
}

void appendCall(const std::string& lastCallPath, const char* caller) {
  std::ofstream(lastCallPath, std::ios::binary | std::ios::app)
      << BbsFixture::callerRecord({caller, "", "11:00", 0}) << std::flush;
}

int exitCode(const ProgramOutcome& outcome) {
  EXPECT_FALSE(outcome.hung) << outcome.out;
  if (outcome.hung || !WIFEXITED(outcome.status)) return -1;
  return WEXITSTATUS(outcome.status);
}

bool becomes(const std::function<bool()>& state) {
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!state()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether process `pid` has an inotify watch on the directory (its fdinfo:
// "inotify wd:1 ino:<hex inode> sdev:... mask:...").
bool watchesDirectory(pid_t pid, const std::string& directory) {
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) return false;
  char inode[32];
  std::snprintf(inode, sizeof(inode), " ino:%llx ", static_cast<unsigned long long>(st.st_ino));
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fdinfo", error)) {
    std::ifstream info(entry.path());
    std::string line;
    while (std::getline(info, line)) {
      if (line.starts_with("inotify ") && line.find(inode) != std::string::npos) return true;
    }
  }
  return false;
}

std::size_t countOf(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// SIGHUP while the watch waits runs the board at once (no call came: the
// bulletins are written anew all the same); SIGHUPs during a run (held up
// here by the history directory's lock, which the test holds) ask for one
// more run after it. SIGTERM then ends the watch with 0.
TEST(WatchProcess, SighupRunsNowOrOnceMoreAfterTheRunUnderWay) {
  BbsFixture bbs;
  writeBbs(bbs);
  ProgramRun watch(bbs.dir.path(), {}, {}, test::ProgramInvocation{{"--watch"}});
  ASSERT_TRUE(watch.waitForOutput(kDoneLine, kLimit));
  ASSERT_TRUE(becomes([&] { return watchesDirectory(watch.pid(), bbs.dir.file("BBS")); }));
  const std::string bulletin = bbs.dir.file("BBS/TXT/LASTTEN.asc");
  const uint64_t first = test::fileIdentity(bulletin);

  kill(watch.pid(), SIGHUP);
  ASSERT_TRUE(watch.waitForOutput(kDoneLine, kLimit, 2));
  EXPECT_NE(first, test::fileIdentity(bulletin));

  const int history = open(bbs.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(history, 0);
  ASSERT_EQ(0, flock(history, LOCK_EX));
  kill(watch.pid(), SIGHUP);
  ASSERT_TRUE(watch.waitForOutput("KELNO waiting for another run to finish", kLimit));
  kill(watch.pid(), SIGHUP);
  kill(watch.pid(), SIGHUP);
  close(history);  // the run under way goes on, and one more follows it
  ASSERT_TRUE(watch.waitForOutput(kDoneLine, kLimit, 4));
  kill(watch.pid(), SIGTERM);
  const ProgramOutcome outcome = watch.finish(kLimit);
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
  EXPECT_EQ(4u, countOf(outcome.out, kDoneLine));
  EXPECT_EQ("", outcome.err);
}

// A call the BBS writes while the first run is under way (after it read
// LASTCALL.BBS, before the watch began) is run for at once, not left for
// the next call. The run is held at the bulletin directory's lock, which
// comes after LASTCALL.BBS is read.
TEST(WatchProcess, ACallDuringTheFirstRunIsRunForOnceTheWatchBegins) {
  BbsFixture bbs;
  writeBbs(bbs);
  const int bulletins = open(bbs.dir.file("BBS/TXT").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(bulletins, 0);
  ASSERT_EQ(0, flock(bulletins, LOCK_EX));
  ProgramRun watch(bbs.dir.path(), {}, {}, test::ProgramInvocation{{"-q", "--watch"}});
  ASSERT_TRUE(watch.waitForErrors("waiting for another run", kLimit)) << watch.sofar().err;
  appendCall(bbs.dir.file("BBS/LASTCALL.BBS"), "Cara Cole");
  close(bulletins);
  ASSERT_TRUE(watch.waitForErrors("kelno: LASTCALL.BBS changed: 1 new call, 2 lists written\n", kLimit))
      << watch.sofar().err;
  EXPECT_NE(std::string::npos, bbs.bulletin("LASTTEN.asc").find("Cara Cole"));
  kill(watch.pid(), SIGTERM);
  const ProgramOutcome outcome = watch.finish(kLimit);
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
}

// Without --watch a SIGHUP is a stop as it always was: 129. The run is held
// at the history directory's lock, so the signal comes during it.
TEST(WatchProcess, WithoutAWatchSighupStopsTheRun) {
  BbsFixture bbs;
  writeBbs(bbs);
  const int history = open(bbs.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(history, 0);
  ASSERT_EQ(0, flock(history, LOCK_EX));
  ProgramRun run(bbs.dir.path());
  ASSERT_TRUE(run.waitForOutput("KELNO waiting for another run to finish", kLimit));
  kill(run.pid(), SIGHUP);
  const ProgramOutcome outcome = run.finish(kLimit);
  close(history);
  EXPECT_EQ(129, exitCode(outcome));
}

// A quiet watch logs one line per run, what made it run and what it did;
// a run that fails (a configuration file gone) is logged and the watch goes
// on, and the next run, asked for by SIGHUP, takes the call it missed; a
// list that cannot be written is counted out of the lists.
TEST(WatchProcess, AQuietWatchLogsEachRunAndGoesOnPastAFault) {
  BbsFixture bbs;
  writeBbs(bbs);
  ProgramRun watch(bbs.dir.path(), {}, {}, test::ProgramInvocation{{"-q", "--watch"}});
  ASSERT_TRUE(watch.waitForErrors("kelno: the watch started: 2 new calls, 2 lists written\n", kLimit));
  ASSERT_TRUE(becomes([&] { return watchesDirectory(watch.pid(), bbs.dir.file("BBS")); }));

  fs::rename(bbs.dir.file("KELNO.CFG"), bbs.dir.file("KELNO.OFF"));
  appendCall(bbs.dir.file("BBS/LASTCALL.BBS"), "Cara Cole");
  ASSERT_TRUE(watch.waitForErrors("kelno: LASTCALL.BBS changed: the run ended with 1; the watch goes on\n", kLimit));

  fs::rename(bbs.dir.file("KELNO.OFF"), bbs.dir.file("KELNO.CFG"));
  kill(watch.pid(), SIGHUP);
  ASSERT_TRUE(watch.waitForErrors("kelno: a run was asked for: 1 new call, 2 lists written\n", kLimit))
      << watch.sofar().err;
  EXPECT_NE(std::string::npos, bbs.bulletin("LASTTEN.asc").find("Cara Cole"));

  // A list that cannot be written (a directory at its bulletin's name).
  fs::remove(bbs.dir.file("BBS/TXT/TOPCALL.asc"));
  bbs.dir.makeDir("BBS/TXT/TOPCALL.asc");
  kill(watch.pid(), SIGHUP);
  ASSERT_TRUE(watch.waitForErrors("kelno: a run was asked for: 0 new calls, 1 of 2 lists written\n", kLimit))
      << watch.sofar().err;
  kill(watch.pid(), SIGTERM);
  const ProgramOutcome outcome = watch.finish(kLimit);
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
  EXPECT_EQ("", outcome.out);
  // One line per run, and each fault's own line before the line of its run.
  EXPECT_EQ(6u, countOf(outcome.err, "\n")) << outcome.err;
}

// The BBS's directory renamed away and another renamed in (a restore, an
// rsync that swaps directories), or removed and made anew, is watched again
// where it stands: the run that follows reads the new board, and a call
// appended to the new LASTCALL.BBS makes a run.
TEST(WatchProcess, AReplacedBoardDirectoryIsWatchedAgain) {
  for (const bool renamedIn : {true, false}) {
    SCOPED_TRACE(renamedIn ? "renamed in" : "made anew");
    BbsFixture bbs;
    writeBbs(bbs);
    ProgramRun watch(bbs.dir.path(), {}, {}, test::ProgramInvocation{{"-q", "--watch"}});
    ASSERT_TRUE(watch.waitForErrors("kelno: the watch started", kLimit));
    ASSERT_TRUE(becomes([&] { return watchesDirectory(watch.pid(), bbs.dir.file("BBS")); }));

    // The new board: the old one with a call more.
    fs::copy(bbs.dir.file("BBS"), bbs.dir.file("NEW"), fs::copy_options::recursive);
    appendCall(bbs.dir.file("NEW/LASTCALL.BBS"), "Cara Cole");
    if (renamedIn) {
      fs::rename(bbs.dir.file("BBS"), bbs.dir.file("OLD"));
      fs::rename(bbs.dir.file("NEW"), bbs.dir.file("BBS"));
    } else {
      // Made anew piece by piece, LASTCALL.BBS last, as a restore would.
      fs::remove_all(bbs.dir.file("BBS"));
      fs::create_directory(bbs.dir.file("BBS"));
      fs::copy(bbs.dir.file("NEW/TXT"), bbs.dir.file("BBS/TXT"), fs::copy_options::recursive);
      for (const std::string& name : bbs.dir.fileNames("NEW")) {
        if (name != "TXT" && name != "LASTCALL.BBS") fs::copy(bbs.dir.file("NEW/" + name), bbs.dir.file("BBS/" + name));
      }
      fs::copy(bbs.dir.file("NEW/LASTCALL.BBS"), bbs.dir.file("BBS/LASTCALL.BBS"));
    }
    ASSERT_TRUE(becomes([&] { return bbs.bulletin("LASTTEN.asc").find("Cara Cole") != std::string::npos; }))
        << watch.sofar().err;
    ASSERT_TRUE(becomes([&] { return watchesDirectory(watch.pid(), bbs.dir.file("BBS")); }));
    appendCall(bbs.dir.file("BBS/LASTCALL.BBS"), "Dan Dale");
    ASSERT_TRUE(becomes([&] { return bbs.bulletin("LASTTEN.asc").find("Dan Dale") != std::string::npos; }))
        << watch.sofar().err;
    kill(watch.pid(), SIGTERM);
    const ProgramOutcome outcome = watch.finish(kLimit);
    EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
    if (renamedIn) {
      EXPECT_NE(std::string::npos, outcome.err.find("kelno: LASTCALL.BBS's directory is there again and watched: "))
          << outcome.err;
    }
  }
}

}  // namespace
}  // namespace kelno
