/*
 * Checks that readTimeLog takes the start date and the 24 minute counts from TIMELOG.BBS only when
 * the file is exactly 71 bytes long. Another size is reported through state and size, with date
 * and minutes left empty, and a missing file is no error. A read that fails ends the run with the
 * file fault code.
 */
#include "bbsdata/time_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/bbs_fixture.h"

namespace kelno {
namespace {

using test::abortCode;
using test::BbsFixture;
using test::ReadFaults;
using test::RecordBuilder;

// Sets the two ends of the 24 values, so that an array read from a wrong offset or cut short
// shows.
std::array<uint16_t, 24> hours(uint16_t first, uint16_t last) {
  std::array<uint16_t, 24> minutes{};
  minutes[0] = first;
  minutes[23] = last;
  return minutes;
}

TEST(TimeLog, ReadOnlyAtTheSizeOfItsLayout) {
  BbsFixture bbs;
  Console console(bbs.platform);
  BbsPaths paths;
  paths.systemDir.assign("BBS\\");
  // A start date whose length byte runs past its field is cut to its 8.
  std::string longDate = BbsFixture::timeLogRecord("01-02-26", hours(1, 2));
  longDate[0] = static_cast<char>(200);
  std::string nulDate = BbsFixture::timeLogRecord("01-02-26", hours(1, 2));
  nulDate[3] = '\0';
  struct Case {
    const char* label;
    std::string bytes;  // empty: no file
    TimeLogState state;
    uint64_t size;
    std::string date;
    uint16_t first, last;
  } cases[] = {
      {"missing", "", TimeLogState::kUnopened, 0, "", 0, 0},
      {"of 71 bytes", BbsFixture::timeLogRecord("01-02-26", hours(7, 65535)), TimeLogState::kRead, 71, "01-02-26", 7,
       65535},
      {"a long date's length", longDate, TimeLogState::kRead, 71, "01-02-26", 1, 2},
      {"a NUL in the date ends it", nulDate, TimeLogState::kRead, 71, "01", 1, 2},
      {"one byte short", std::string(70, '\1'), TimeLogState::kOtherSize, 70, "", 0, 0},
      {"one byte more", BbsFixture::timeLogRecord("01-02-26", hours(1, 2)) + "x", TimeLogState::kOtherSize, 72, "", 0,
       0},
      {"of a later version's size", std::string(185, '\1'), TimeLogState::kOtherSize, 185, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The file of the case before has to go, since a case with no bytes writes none and must find
    // none.
    std::filesystem::remove(bbs.dir.file("BBS/TIMELOG.BBS"));
    if (!c.bytes.empty()) bbs.dir.write("BBS/TIMELOG.BBS", c.bytes);
    const TimeLog log = readTimeLog(bbs.platform, console, paths);
    EXPECT_EQ(c.state, log.state);
    EXPECT_EQ("BBS\\TIMELOG.BBS", log.path);
    EXPECT_EQ(c.size, log.size);
    EXPECT_EQ(c.date, log.startDate.view());
    EXPECT_EQ(c.first, log.minutes[0]);
    EXPECT_EQ(c.last, log.minutes[23]);
  }
  // The last case left 185 bytes behind. The fault has to meet a file whose size is accepted.
  bbs.dir.write("BBS/TIMELOG.BBS", BbsFixture::timeLogRecord("01-02-26", hours(1, 2)));
  bbs.platform.faultReads("TIMELOG.BBS", ReadFaults::readsFailAfter(0));
  EXPECT_EQ(ExitCode::kBbsFileFault, abortCode([&] { readTimeLog(bbs.platform, console, paths); }));
}

}  // namespace
}  // namespace kelno
