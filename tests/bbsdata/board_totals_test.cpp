/*
 * Checks the board's totals: the counts taken from the one-record files SYSINFO.BBS and
 * MSGINFO.BBS, and the calls of today counted from LASTCALL.BBS. A missing or short one-record
 * file, or a missing caller file, is a state in the returned BoardCount and lets the run go on,
 * while a failing read ends it with an exit code. The fixture points the needed paths at one BBS
 * directory, and the tests put files there and call the readers directly.
 */
#include "bbsdata/board_totals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/record_reader.h"
#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::abortCode;
using test::BbsFixture;
using test::CallerSpec;
using test::ReadFaults;

class BoardTotalsTest : public ::testing::Test {
 protected:
  BoardTotalsTest() : console(bbs.platform) {
    paths.systemDir.assign("BBS\\");
    paths.userDir.assign("BBS\\");
    paths.lastCallPath.assign("BBS\\LASTCALL.BBS");
  }
  // Must stay declared before `console`, which is built from its platform: members are made in the
  // order of their declaration.
  BbsFixture bbs;
  Console console;
  BbsPaths paths;
};

// SYSINFO.BBS and MSGINFO.BBS: one record each, its count at a fixed place.
TEST_F(BoardTotalsTest, TheOneRecordFilesBySize) {
  struct Case {
    const char* label;
    const char* file;
    std::string bytes;  // empty: no file
    CountState state;
    uint64_t value;
  } cases[] = {
      {"SYSINFO.BBS missing", "SYSINFO.BBS", "", CountState::kUnopened, 0},
      {"SYSINFO.BBS of one record", "SYSINFO.BBS", BbsFixture::sysInfoRecord(70000), CountState::kCounted, 70000},
      {"SYSINFO.BBS with more after it", "SYSINFO.BBS", BbsFixture::sysInfoRecord(5) + "xyz", CountState::kCounted, 5},
      {"SYSINFO.BBS one byte short", "SYSINFO.BBS", BbsFixture::sysInfoRecord(5).substr(0, 167), CountState::kShort, 0},
      // A LongInt the BBS let run over shows as its 32 bits, as a Calls value does.
      {"SYSINFO.BBS of a negative count", "SYSINFO.BBS", BbsFixture::sysInfoRecord(0xFFFFFFFFu), CountState::kCounted,
       0xFFFFFFFFu},
      {"MSGINFO.BBS missing", "MSGINFO.BBS", "", CountState::kUnopened, 0},
      {"MSGINFO.BBS of one record", "MSGINFO.BBS", BbsFixture::messageInfoRecord(65535), CountState::kCounted, 65535},
      {"MSGINFO.BBS one byte short", "MSGINFO.BBS", BbsFixture::messageInfoRecord(9).substr(0, 405), CountState::kShort,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = std::string("BBS/") + c.file;
    // The cases share one directory, so the file of the case before has to go, or a "missing" case
    // would find it.
    std::filesystem::remove(bbs.dir.file(name));
    if (!c.bytes.empty()) bbs.dir.write(name, c.bytes);
    const bool sysInfo = std::string(c.file) == "SYSINFO.BBS";
    const BoardCount count =
        sysInfo ? readTotalCalls(bbs.platform, console, paths) : readTotalMessages(bbs.platform, console, paths);
    EXPECT_EQ(c.state, count.state);
    EXPECT_EQ(c.value, count.value);
    // The path is filled in even when the file is missing or short.
    EXPECT_EQ(std::string("BBS\\") + c.file, count.path);
  }
}

TEST_F(BoardTotalsTest, CallsTodayCountsTheCallsOfAFileOfToday) {
  // Ann, Hid and Sam make the 3 expected below; the entry with "WEB" in place of a time is left
  // out.
  const std::string calls = BbsFixture::callersFile({{"Ann", "", "09:15", 0},
                                                     {"Hid", "", "10:00", 1},  // hidden: counted
                                                     {"Web", "", "WEB", 0},    // no call
                                                     {"Sam", "", "23:59", 0}});
  struct Case {
    const char* label;
    std::string bytes;
    int day;  // of the file's last change, in December 2026; today is the 22nd
    uint64_t value;
  } cases[] = {
      {"today's calls", calls, 22, 3},
      {"yesterday's, before the first log-off of today", calls, 21, 0},
      {"a short last record is not read", calls + std::string(117, 'x'), 22, 3},
      {"empty", "", 22, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.dir.write("BBS/LASTCALL.BBS", c.bytes);
    // Set after the write, which would itself give the file the present time. The date of the
    // whole file decides: changed on the 21st, it counts 0 although its records are the same.
    bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 12, c.day, 12, 0);
    const BoardCount count = countCallsToday(bbs.platform, console, paths, LocalDate{2026, 12, 22});
    EXPECT_EQ(CountState::kCounted, count.state);
    EXPECT_EQ(c.value, count.value);
  }
  std::filesystem::remove(bbs.dir.file("BBS/LASTCALL.BBS"));
  // A missing file is kUnopened, unlike the empty one above, which is kCounted with 0.
  EXPECT_EQ(CountState::kUnopened, countCallsToday(bbs.platform, console, paths, LocalDate{2026, 12, 22}).state);
}

TEST_F(BoardTotalsTest, AReadErrorPartWayEndsTheRunWithFive) {
  // As many whole records of 118 bytes as fit in one block; the three more added below force a
  // second read.
  const std::size_t perRead = kRecordBlockBytes / 118;
  std::string calls;
  for (std::size_t i = 0; i < perRead + 3; ++i) calls += BbsFixture::callerRecord(CallerSpec{"Ann", "", "09:15"});
  bbs.dir.write("BBS/LASTCALL.BBS", calls);
  bbs.dir.setModified("BBS/LASTCALL.BBS", 2026, 12, 22, 12, 0);
  // Lets the first block through and fails after it, so the error comes when some calls are
  // already counted; the run must end and not return that part.
  bbs.platform.faultReads("LASTCALL.BBS", ReadFaults::readsFailAfter(perRead * 118));
  EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] {
              countCallsToday(bbs.platform, console, paths, LocalDate{2026, 12, 22});
            }));
  EXPECT_BYTES("\n\nKELNO abort - read error on BBS\\LASTCALL.BBS\n\n\a", bbs.platform.console());

  bbs.writeSysInfo(3);
  bbs.platform.faultReads("SYSINFO.BBS", ReadFaults::readsFailAfter(0));
  // Here the very first read fails. A file that opens but cannot be read is an abort, not the
  // kShort of a file with too few bytes.
  EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { readTotalCalls(bbs.platform, console, paths); }));
}

}  // namespace
}  // namespace kelno
