// TIMELOG.BBS: the minutes of calls per hour of the day since a start date,
// the Hours list's chart.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bbsdata/bbs_paths.h"
#include "platform/console.h"
#include "platform/fixed_text.h"
#include "platform/platform.h"

namespace kelno {

enum class TimeLogState {
  kNotAsked,  // the list is off, or the run did not get there
  kRead,
  kUnopened,   // missing, or it cannot be opened
  kOtherSize,  // not the 71 bytes of versions 2.0x-2.5x: a later layout, not read
};

struct TimeLog {
  TimeLogState state = TimeLogState::kNotAsked;
  std::string path;
  uint64_t size = 0;                   // kOtherSize: the file's size
  FixedText<9> startDate;              // StartDate as stored, cut to its 8 characters
  std::array<uint16_t, 24> minutes{};  // BusyPerHour, hour 0 first
};

// Reads systemDir + TIMELOG.BBS. A read error ends the run with kBbsFileFault;
// a file that cannot be opened, or is of another size, is no fault.
TimeLog readTimeLog(Platform& platform, Console& console, const BbsPaths& paths);

// "C:\RA\TIMELOG.BBS is 133 bytes, not the 71 of BBS versions 2.0x-2.5x":
// why a log of kOtherSize is not read, as the run and the check say it.
std::string otherSizeText(const TimeLog& log);

// The same from a record of timelog_record::kSize bytes.
void decodeTimeLog(const uint8_t* record, TimeLog& log);

}  // namespace kelno
