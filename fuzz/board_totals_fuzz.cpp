// The Totals and Hours readers over arbitrary files: SYSINFO.BBS,
// TIMELOG.BBS, MSGINFO.BBS and LASTCALL.BBS, each there or not.
// Input: a byte of flags (bits 0-3: SYSINFO.BBS, TIMELOG.BBS, MSGINFO.BBS,
// LASTCALL.BBS exist; bit 4: the reads of the one named by bits 5-6 fail
// from the offset in the next two bytes), LASTCALL.BBS's date as two bytes
// (the day of December 2026, and whether it is today's), then SYSINFO.BBS,
// TIMELOG.BBS and MSGINFO.BBS each as a two-byte length and its bytes, then
// LASTCALL.BBS.
#include <string>

#include "bbsdata/board_totals.h"
#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/time_log.h"
#include "fuzz_input.h"
#include "memory_platform.h"

namespace {

using namespace kelno;

constexpr std::string_view kPaths[] = {"C:\\BBS\\SYSINFO.BBS", "C:\\BBS\\TIMELOG.BBS", "C:\\BBS\\MSGINFO.BBS",
                                       "C:\\BBS\\LASTCALL.BBS"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const uint8_t flags = input.byte();
  const bool fails = flags & 16;
  const std::size_t failing = (flags >> 5) & 3;
  const uint64_t failFrom = input.failOffset(fails, 2);
  const int day = 1 + input.byte() % 31;
  const bool ofToday = input.byte() & 1;
  std::string files[4];
  for (int i = 0; i < 3; ++i) files[i] = std::string(input.take(input.u16() % 1024));
  files[3] = std::string(input.rest());

  fuzz::MemoryPlatform platform;
  for (std::size_t i = 0; i < 4; ++i) {
    if (flags & (1u << i))
      fuzz::placeFile(platform, kPaths[i], files[i], fails && failing == i ? failFrom : fuzz::kReadsNeverFail);
  }
  LocalDateTime changed{2026, 12, ofToday ? 22 : day, 12, 0, 0};
  platform.setModified(kPaths[3], changed);
  const LocalDate today{2026, 12, 22};

  BbsPaths paths;
  paths.systemDir.assign("C:\\BBS\\");
  paths.userDir.assign("C:\\BBS\\");
  paths.lastCallPath.assign(kPaths[3]);
  Console console(platform, true);
  try {
    const BoardCount calls = readTotalCalls(platform, console, paths);
    const bool sysInfo = flags & 1;
    FUZZ_CHECK((calls.state == CountState::kUnopened) == !sysInfo);
    if (sysInfo) FUZZ_CHECK((calls.state == CountState::kShort) == (files[0].size() < sysinfo_record::kSize));
    if (calls.state == CountState::kCounted) {
      FUZZ_CHECK(calls.value == decodeFixed32(reinterpret_cast<const uint8_t*>(files[0].data())));
    }

    const TimeLog log = readTimeLog(platform, console, paths);
    const bool timeLog = flags & 2;
    FUZZ_CHECK((log.state == TimeLogState::kUnopened) == !timeLog);
    if (timeLog) FUZZ_CHECK((log.state == TimeLogState::kRead) == (files[1].size() == timelog_record::kSize));
    FUZZ_CHECK(log.startDate.size() <= 8);
    if (log.state == TimeLogState::kRead) {
      for (std::size_t hour = 0; hour < 24; ++hour) {
        FUZZ_CHECK(log.minutes[hour] == decodeFixed16(reinterpret_cast<const uint8_t*>(files[1].data()) +
                                                      timelog_record::kBusyPerHour + 2 * hour));
      }
    }

    const BoardCount messages = readTotalMessages(platform, console, paths);
    FUZZ_CHECK((messages.state == CountState::kUnopened) == !(flags & 4));
    FUZZ_CHECK(messages.value <= 0xFFFF);

    const BoardCount today_ = countCallsToday(platform, console, paths, today);
    FUZZ_CHECK((today_.state == CountState::kUnopened) == !(flags & 8));
    FUZZ_CHECK(today_.value <= files[3].size() / lastcall_record::kSize);
    if (!ofToday && day != 22) FUZZ_CHECK(today_.value == 0);
  } catch (const RunAbort& abort) {
    // Only a read that fails ends the run.
    FUZZ_CHECK(fails && abort.code == ExitCode::kBbsFileFault);
  }
  return 0;
}
