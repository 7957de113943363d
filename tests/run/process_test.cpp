// The real program as one process among others: a second run that meets the
// first one's lock, two boards that share a bulletin directory, a run
// started with its standard output closed, and runs stopped by SIGTERM.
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
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/bbs_fixture.h"
#include "support/program_run.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;
using test::BbsFixture;
using test::exitCode;
using test::ProgramOutcome;
using test::ProgramRun;
using test::watchesDirectory;

// Generous: a run of this BBS takes milliseconds.
constexpr auto kLimit = std::chrono::seconds(20);
bool becomes(const std::function<bool()>& state) { return test::becomes(state, kLimit); }
constexpr const char* kNames[] = {"TOPCALL.ans", "TOPCALL.asc", "LASTTEN.ans", "LASTTEN.asc"};

void writeBbs(BbsFixture& bbs) {
  bbs.writeSetup();
  bbs.writeConfig("BBS Process Board\nCalls TOPCALL\nLastTen LASTTEN\n");
  test::UserSpec ann;
  ann.name = "Ann Able";
  ann.calls = 12;
  bbs.writeUsers({ann});
  bbs.writeCallers({{"Ann Able", "", "09:15", 0}, {"Bob Baker", "", "10:30", 0}});
  bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 3, 14, 12, 0);
}

// Whether process `pid` holds a flock on the directory (from /proc/locks:
// "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF").
bool holdsDirectoryLock(pid_t pid, const std::string& directory) {
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) return false;
  std::string inode(":");
  inode += std::to_string(static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, owner, device;
    fields >> number >> kind >> mode >> access >> owner >> device;
    if (kind == "FLOCK" && owner == std::to_string(pid) && device.ends_with(inode)) {
      return true;
    }
  }
  return false;
}

TEST(Process, ASecondRunWaitsForTheFirstAndBothEndWhole) {
  ASSERT_TRUE(fs::exists("/proc/locks")) << "needs Linux's /proc/locks to see the first run's lock";
  BbsFixture bbs;
  writeBbs(bbs);

  // The first run's output goes into a pipe that is full already: its first
  // push of the console, right after it took the lock, waits for the test.
  int full[2];
  ASSERT_EQ(0, pipe2(full, O_CLOEXEC));
  fcntl(full[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'x');
  std::size_t filled = 0;
  for (ssize_t n; (n = write(full[1], filler.data(), filler.size())) > 0;) filled += static_cast<std::size_t>(n);
  fcntl(full[1], F_SETFL, 0);
  ProgramRun first(bbs.dir.path(), ProgramRun::Options{false, full[1]});
  close(full[1]);

  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!holdsDirectoryLock(first.pid(), bbs.dir.path()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(holdsDirectoryLock(first.pid(), bbs.dir.path())) << "the first run never took the lock";

  ProgramRun second(bbs.dir.path());
  EXPECT_TRUE(second.waitForOutput("\n\xFE KELNO waiting for another run to finish...", kLimit));

  // Let the first run go on: read its output to the end.
  std::string firstOut;
  char buffer[4096];
  for (ssize_t n; (n = read(full[0], buffer, sizeof(buffer))) > 0;)
    firstOut.append(buffer, static_cast<std::size_t>(n));
  close(full[0]);
  const ProgramOutcome firstOutcome = first.finish(kLimit);
  const ProgramOutcome secondOutcome = second.finish(kLimit);

  EXPECT_EQ(0, exitCode(firstOutcome)) << firstOutcome.err;
  EXPECT_EQ(0, exitCode(secondOutcome)) << secondOutcome.err;
  ASSERT_GE(firstOut.size(), filled);
  const std::string ran = "KELNO v2.50\n\n\xFE KELNO reading C:\\BBS\\CONFIG.RA...";
  EXPECT_EQ(filled, firstOut.find(ran, filled)) << firstOut.substr(filled);
  EXPECT_TRUE(firstOut.ends_with("\n\nKELNO done.\n"));
  EXPECT_EQ(0u, secondOutcome.out.find("KELNO v2.50\n\xFE KELNO waiting for another run to finish...\n\n\xFE KELNO "
                                       "reading C:\\BBS\\CONFIG.RA..."))
      << secondOutcome.out;
  EXPECT_TRUE(secondOutcome.out.ends_with("\n\nKELNO done.\n"));

  // One history, each caller once; whole bulletins and no temporary file.
  const std::string history = bbs.dir.read("kelno.dat").value_or("");
  ASSERT_EQ(440u, history.size());
  EXPECT_EQ(0u, history.find(std::string("Bob Baker\0", 10)));
  EXPECT_EQ(40u, history.find(std::string("Ann Able\0", 9)));
  EXPECT_EQ(std::set<std::string>(std::begin(kNames), std::end(kNames)), bbs.dir.fileNames("BBS/TXT"));
  EXPECT_EQ(15u * 71u + 2u, bbs.bulletin("TOPCALL.asc").size());
  EXPECT_NE(std::string::npos, bbs.bulletin("LASTTEN.asc").find("   1. Bob Baker "));
}

TEST(Process, StandardOutputClosedKeepsTheConsoleOutOfTheBulletins) {
  BbsFixture reference;
  writeBbs(reference);
  ASSERT_EQ(0, exitCode(test::runProgram(reference.dir.path(), {}, kLimit)));

  BbsFixture bbs;
  writeBbs(bbs);
  const ProgramOutcome outcome = test::runProgram(bbs.dir.path(), ProgramRun::Options{true, -1}, kLimit);
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
  EXPECT_EQ("", outcome.out);
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const std::string bytes = bbs.bulletin(name);
    EXPECT_FALSE(bytes.starts_with("KELNO")) << "the console landed in a bulletin";
    EXPECT_BYTES(reference.bulletin(name), bytes);
  }
  EXPECT_BYTES(reference.dir.read("kelno.dat").value_or("<missing>"), bbs.dir.read("kelno.dat").value_or(""));
}

TEST(Process, TwoBoardsWithOneBulletinDirectoryWriteWholePairsOfOneRunEach) {
  // Two history directories, one bulletin directory (the second board's is
  // a link to the first's): each list's pair must be one run's, told apart
  // by the boards' names.
  const char* const lists[] = {"TOPCALL", "TOPPOST", "TOPDLK", "TOPULK", "LASTTEN"};
  const char* const names[] = {"Board One", "Board Two"};
  BbsFixture boards[2];
  std::vector<test::UserSpec> users(3000);
  for (std::size_t i = 0; i < users.size(); ++i) {
    users[i].name = "User " + std::to_string(i);
    users[i].calls = static_cast<uint32_t>(i);
    users[i].messagesPosted = static_cast<uint16_t>(i);
    users[i].kbDownloaded = static_cast<uint32_t>(i * 3);
    users[i].kbUploaded = static_cast<uint32_t>(i * 5);
  }
  for (int b = 0; b < 2; ++b) {
    boards[b].writeSetup();
    boards[b].writeConfig(std::string("BBS ") + names[b] +
                          "\nCalls TOPCALL\nPosters TOPPOST\nDownloadsK TOPDLK\nUploadsK TOPULK\nLastTen LASTTEN\n");
    boards[b].writeUsers(users);
    boards[b].writeCallers({{"Ann Able", "", "09:15", 0}});
  }
  fs::remove_all(boards[1].dir.file("BBS/TXT"));
  fs::create_directory_symlink(boards[0].dir.file("BBS/TXT"), boards[1].dir.file("BBS/TXT"));

  // While another holds the bulletin directory, a run waits before it
  // writes anything there, though its own history directory is free.
  {
    const int held = open(boards[0].dir.file("BBS/TXT").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_LE(0, held);
    ASSERT_EQ(0, flock(held, LOCK_EX | LOCK_NB));
    ProgramRun waiting(boards[1].dir.path());
    EXPECT_TRUE(waiting.waitForOutput("\n\xFE KELNO waiting for another run to finish...", kLimit));
    EXPECT_TRUE(fs::is_empty(boards[0].dir.file("BBS/TXT")));
    close(held);
    const ProgramOutcome outcome = waiting.finish(kLimit);
    EXPECT_EQ(0, exitCode(outcome)) << outcome.out;
    EXPECT_TRUE(outcome.out.ends_with("\n\nKELNO done.\n"));
  }

  std::set<std::string> expected;
  for (const char* list : lists) {
    expected.insert(std::string(list) + ".ans");
    expected.insert(std::string(list) + ".asc");
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ProgramRun one(boards[0].dir.path());
    ProgramRun two(boards[1].dir.path());
    EXPECT_EQ(0, exitCode(one.finish(kLimit)));
    EXPECT_EQ(0, exitCode(two.finish(kLimit)));
    EXPECT_EQ(expected, boards[0].dir.fileNames("BBS/TXT"));  // no temporary left
    for (const char* list : lists) {
      SCOPED_TRACE(list);
      const std::string ans = boards[0].bulletin(std::string(list) + ".ans");
      const std::string asc = boards[0].bulletin(std::string(list) + ".asc");
      int writer = -1;
      for (int b = 0; b < 2; ++b) {
        if (asc.find(names[b]) != std::string::npos) writer = b;
      }
      ASSERT_NE(-1, writer) << asc;
      EXPECT_NE(std::string::npos, ans.find(names[writer]));
      EXPECT_EQ(std::string::npos, ans.find(names[1 - writer]));
    }
  }
}

// A board with every list, large enough that a run lasts a while: the stop
// can come while it reads, while it writes a pair or kelno.dat, or between.
void writeLargeBbs(BbsFixture& bbs) {
  bbs.writeSetup();
  bbs.writeConfig(BbsFixture::kEveryListConfig);
  std::vector<test::UserSpec> users(40000);
  for (std::size_t i = 0; i < users.size(); ++i) {
    users[i].name = "User " + std::to_string(i);
    users[i].calls = static_cast<uint32_t>((i * 7919) % 100000);
    users[i].kbDownloaded = static_cast<uint32_t>((i * 104729) % 500000);
    users[i].messagesPosted = static_cast<uint16_t>(i % 60000);
  }
  bbs.writeUsers(users);
  bbs.writeCallers({{"User 1", "", "09:15", 0}, {"User 2", "", "10:30", 0}, {"User 3", "", "11:45", 0}});
  bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 3, 14, 12, 0);
  bbs.writeAreas({"Utilities", "Games"});
  bbs.writeHeader(1, {{"PKZ204G.EXE", 120}, {"TOOLS.ZIP", 45}});
  bbs.writeHeader(2, {{"DOOM.ZIP", 300}});
}

bool isTemporaryName(const std::string& name) { return name.starts_with("KELNO") && name.ends_with(".$$$"); }

// SIGTERM at moments spread over a whole run on a large board: each stopped
// run ends with 143 and leaves no temporary file, every pair both old or
// both new, and kelno.dat old or new.
TEST(Process, AStoppedRunRemovesItsTemporariesAndLeavesEachPairOldOrNew) {
  BbsFixture bbs;
  writeLargeBbs(bbs);
  const std::string oldHistory = BbsFixture::historyFile({{"Old Caller", 1700000000}});
  const std::set<std::string> names = {"TOPDLK",  "TOPDLF",  "TOPULK",  "TOPULF",
                                       "TOPCALL", "TOPPOST", "LASTTEN", "TOPFILES"};
  const auto reset = [&] {
    for (const std::string& name : names) {
      bbs.dir.write("BBS/TXT/" + name + ".ans", "old " + name + ".ans");
      bbs.dir.write("BBS/TXT/" + name + ".asc", "old " + name + ".asc");
    }
    bbs.dir.write("kelno.dat", oldHistory);
  };
  reset();
  // The console goes to /dev/null: a run whose output nobody reads would
  // wait on a full pipe, not work.
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(devNull, 0);
  const ProgramRun::Options quiet{false, devNull};
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(0, exitCode(test::runProgram(bbs.dir.path(), quiet, kLimit)));
  const auto runTime = std::chrono::steady_clock::now() - started;
  const std::map<std::string, std::string> fresh = bbs.dir.snapshot();

  constexpr int kTries = 40;
  int stopped = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE(attempt);
    reset();
    ProgramRun run(bbs.dir.path(), quiet);
    std::this_thread::sleep_for(runTime * attempt / (kTries - 4));
    kill(run.pid(), SIGTERM);
    const ProgramOutcome outcome = run.finish(kLimit);
    ASSERT_FALSE(outcome.hung);
    // A stop before the platform is made (its first moments) ends the
    // process by the signal, with nothing done yet.
    const bool beforeStart = WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGTERM;
    const int code = WIFEXITED(outcome.status) ? WEXITSTATUS(outcome.status) : -1;
    EXPECT_TRUE(code == 143 || code == 0 || beforeStart) << outcome.status;
    stopped += code == 143;

    for (const char* directory : {"", "BBS/TXT"}) {
      for (const std::string& name : bbs.dir.fileNames(directory)) EXPECT_FALSE(isTemporaryName(name)) << name;
    }
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const std::string ansi = bbs.bulletin(name + ".ans");
      const std::string plain = bbs.bulletin(name + ".asc");
      const bool old = ansi == "old " + name + ".ans" && plain == "old " + name + ".asc";
      const bool replaced =
          ansi == fresh.at("BBS/TXT/" + name + ".ans") && plain == fresh.at("BBS/TXT/" + name + ".asc");
      EXPECT_TRUE(old || replaced);
    }
    const std::string history = bbs.dir.read("kelno.dat").value_or("<missing>");
    EXPECT_TRUE(history == oldHistory || history == fresh.at("kelno.dat"));
  }
  close(devNull);
  // Most tries stop the run; the first ones may come before it starts, the
  // last ones after its end.
  EXPECT_GE(stopped, kTries / 4);
}

// The real process enters the -C directories, each from the one before,
// before its lock and its first file: kelno.dat and KELNO.CFG are there.
TEST(Process, DirectoryOptionsMoveTheProcessIntoTheHistoryDirectory) {
  BbsFixture bbs;
  writeBbs(bbs);
  bbs.dir.makeDir("BOARD/HISTORY");
  fs::rename(bbs.dir.file("KELNO.CFG"), bbs.dir.file("BOARD/HISTORY/KELNO.CFG"));
  const ProgramOutcome outcome = test::runProgram(bbs.dir.path(), {}, kLimit, {},
                                                  test::ProgramInvocation{{"-q", "-CBOARD", "--directory=HISTORY"}});
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
  EXPECT_BYTES("", outcome.out + outcome.err);
  EXPECT_TRUE(bbs.dir.read("BOARD/HISTORY/kelno.dat").has_value());
  EXPECT_FALSE(bbs.dir.read("kelno.dat").has_value());
  EXPECT_NE(std::string::npos, bbs.bulletin("LASTTEN.asc").find("Bob Baker"));
}

// --watch: the first run at once, another after each call the BBS appends
// to LASTCALL.BBS (a call written in two steps makes one run), each a whole
// run that gives its locks back; a SIGTERM once a run has placed its files
// (its last line shown) ends it with 0, whether the wait has begun or not.
TEST(Process, WatchRunsAfterEachCallAndEndsWithZeroOnSigterm) {
  BbsFixture bbs;
  writeBbs(bbs);
  ProgramRun watch(bbs.dir.path(), {}, {}, test::ProgramInvocation{{"--watch"}});
  constexpr const char* kDoneLine = "\n\nKELNO done.\n";
  ASSERT_TRUE(watch.waitForOutput(kDoneLine, kLimit));
  // The watch is made after the first run: a call the BBS appends before
  // would not be seen.
  ASSERT_TRUE(becomes([&] { return watchesDirectory(watch.pid(), bbs.dir.file("BBS")); }));
  std::size_t runs = 1;
  for (const char* caller : {"Cara Cole", "Dan Dale"}) {
    SCOPED_TRACE(caller);
    // Each run gives its locks back after its last line.
    EXPECT_TRUE(becomes([&] { return !holdsDirectoryLock(watch.pid(), bbs.dir.path()); }));
    // One call, written in two steps: two changes, one run.
    const std::string record = BbsFixture::callerRecord({caller, "", "11:00", 0});
    std::ofstream lastCall(bbs.dir.file("BBS/LASTCALL.BBS"), std::ios::binary | std::ios::app);
    lastCall << record.substr(0, 50) << std::flush;
    lastCall << record.substr(50) << std::flush;
    ASSERT_TRUE(watch.waitForOutput(kDoneLine, kLimit, ++runs));
    EXPECT_NE(std::string::npos, bbs.bulletin("LASTTEN.asc").find(caller));
  }
  EXPECT_NE(std::string::npos, bbs.bulletin("LASTTEN.asc").find("Cara Cole"));
  kill(watch.pid(), SIGTERM);
  const ProgramOutcome outcome = watch.finish(kLimit);
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
  std::size_t done = 0;
  for (std::size_t at = 0; (at = outcome.out.find(kDoneLine, at)) != std::string::npos; at += 1) ++done;
  EXPECT_EQ(3u, done);
  EXPECT_BYTES("", outcome.err);
}

// A SIGTERM right after the first run's last line comes before the watch
// is made, most times: it waits for the wait all the same, and ends the
// watch with 0, no temporary file left.
TEST(Process, WatchStoppedBetweenARunAndItsWaitEndsWithZero) {
  BbsFixture bbs;
  writeBbs(bbs);
  ProgramRun watch(bbs.dir.path(), {}, {}, test::ProgramInvocation{{"--watch"}});
  ASSERT_TRUE(watch.waitForOutput("\n\nKELNO done.\n", kLimit));
  kill(watch.pid(), SIGTERM);
  const ProgramOutcome outcome = watch.finish(kLimit);
  EXPECT_EQ(0, exitCode(outcome)) << outcome.err;
  EXPECT_BYTES("", outcome.err);
  for (const char* directory : {"", "BBS/TXT"}) {
    for (const std::string& name : bbs.dir.fileNames(directory)) EXPECT_FALSE(isTemporaryName(name)) << name;
  }
  EXPECT_EQ(std::set<std::string>(std::begin(kNames), std::end(kNames)), bbs.dir.fileNames("BBS/TXT"));
}

// --preview: a whole run whose bulletins go into the preview directory,
// under their own names, and nothing else anywhere: the board's tree stays
// byte for byte as it was (no kelno.dat, leftovers of a killed run not
// swept), and a lock another run holds on the history directory is not
// waited for. The bulletins are the ones the real run then writes. A
// relative preview directory is taken from where the program started,
// before -C.
TEST(Process, PreviewWritesOnlyTheBulletinsIntoItsDirectory) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  bbs.dir.makeDir("BOARD");
  fs::rename(bbs.dir.file("KELNO.CFG"), bbs.dir.file("BOARD/KELNO.CFG"));
  for (const char* leftover : {"BOARD/KELNOAAA.$$$", "BBS/TXT/KELNOAAB.$$$"}) {
    bbs.dir.write(leftover, "left by a killed run");
    bbs.dir.setModified(leftover, 2020, 1, 1, 12, 0);
  }
  const int held = ::open(bbs.dir.file("BOARD").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(0, flock(held, LOCK_EX | LOCK_NB));
  test::TempDir elsewhere;
  bbs.dir.makeDir("WEB");  // --web's directory: under --preview its files go into the preview's
  const std::set<std::string> bulletins = {"TOPDLK.ans",  "TOPDLK.asc",  "TOPDLF.ans",   "TOPDLF.asc",
                                           "TOPULK.ans",  "TOPULK.asc",  "TOPULF.ans",   "TOPULF.asc",
                                           "TOPCALL.ans", "TOPCALL.asc", "TOPPOST.ans",  "TOPPOST.asc",
                                           "LASTTEN.ans", "LASTTEN.asc", "TOPFILES.ans", "TOPFILES.asc"};
  const auto before = bbs.dir.snapshot();
  for (const auto& [preview, args] :
       {std::pair{elsewhere.path(), std::vector<std::string>{"-q", "-C", "BOARD", "--preview", elsewhere.path()}},
        std::pair{bbs.dir.file("OUT"), std::vector<std::string>{"--preview=OUT", "-C", "BOARD"}},
        std::pair{bbs.dir.file("PAGE"),
                  std::vector<std::string>{"-q", "--preview", "PAGE", "-C", "BOARD", "--web", bbs.dir.file("WEB")}}}) {
    SCOPED_TRACE(args[2]);
    const bool web = args.back() == bbs.dir.file("WEB");
    fs::create_directory(preview);
    const ProgramOutcome outcome = test::runProgram(bbs.dir.path(), {}, kLimit, {}, test::ProgramInvocation{args});
    EXPECT_EQ(0, exitCode(outcome)) << outcome.out << outcome.err;
    EXPECT_EQ(std::string::npos, outcome.out.find("waiting")) << outcome.out;
    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(preview)) {
      written.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = bulletins;
    if (web) expected.insert({"kelno.json", "kelno.html"});
    EXPECT_EQ(expected, written);
    auto after = bbs.dir.snapshot();
    std::erase_if(after,
                  [](const auto& entry) { return entry.first.starts_with("OUT") || entry.first.starts_with("PAGE"); });
    EXPECT_EQ(before, after);
  }
  ::close(held);
  const ProgramOutcome real =
      test::runProgram(bbs.dir.path(), {}, kLimit, {}, test::ProgramInvocation{{"-q", "-CBOARD"}});
  ASSERT_EQ(0, exitCode(real)) << real.err;
  for (const std::string& name : bulletins) {
    EXPECT_BYTES(bbs.bulletin(name), *elsewhere.read(name)) << name;
    EXPECT_BYTES(bbs.bulletin(name), *bbs.dir.read("OUT/" + name)) << name;
  }
}

// A bulletin that cannot be written into the preview directory (a directory
// at its name) is the list's fault line naming the board's file it stands
// for and the preview directory's host path, and the board is left as it is.
TEST(Process, APreviewBulletinThatCannotBeWrittenNamesItsFile) {
  BbsFixture bbs;
  bbs.writeSmallBoard();
  test::TempDir preview;
  preview.makeDir("TOPCALL.asc");
  const auto before = bbs.dir.snapshot();
  const ProgramOutcome outcome =
      test::runProgram(bbs.dir.path(), {}, kLimit, {}, test::ProgramInvocation{{"-q", "--preview", preview.path()}});
  EXPECT_EQ(2, exitCode(outcome)) << outcome.err;
  EXPECT_NE(std::string::npos,
            outcome.err.find("(Calls: C:\\BBS\\TXT\\TOPCALL.asc, " + preview.path() + "/TOPCALL.asc: "))
      << outcome.err;
  EXPECT_EQ(before, bbs.dir.snapshot());
}

}  // namespace
}  // namespace kelno
