// The Totals list's counts from the files the BBS keeps of the whole board:
// SYSINFO.BBS's calls, MSGINFO.BBS's messages, and LASTCALL.BBS's calls of
// today. The users and the files are counted by the user and file scans.
#pragma once

#include <cstdint>
#include <string>

#include "bbsdata/bbs_paths.h"
#include "bbsdata/history.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kelno {

// How one count was found. A file that cannot be opened is no fault: its row
// shows "-".
enum class CountState {
  kNotAsked,  // the list is off, or the run did not get there
  kCounted,
  kUnopened,  // its file is missing or cannot be opened
  kShort,     // its file is shorter than the record that holds the count
};

struct BoardCount {
  CountState state = CountState::kNotAsked;
  uint64_t value = 0;
  std::string path;  // the file it comes from
};

// The five rows of the Totals list, in their order.
struct BoardTotals {
  BoardCount users;       // USERS.BBS's records that are not deleted
  BoardCount calls;       // SYSINFO.BBS's total
  BoardCount callsToday;  // LASTCALL.BBS's calls when the file is of today, else 0
  BoardCount messages;    // MSGINFO.BBS's total
  BoardCount files;       // the header records the Files list counts
};

// systemDir + SYSINFO.BBS's TotalCalls (a signed 32-bit field, kept as its
// 32 bits). A read error ends the run with kBbsFileFault.
BoardCount readTotalCalls(Platform& platform, Console& console, const BbsPaths& paths);

// userDir + MSGINFO.BBS's TotalMsgs. A read error ends the run with kBbsFileFault.
BoardCount readTotalMessages(Platform& platform, Console& console, const BbsPaths& paths);

// The records of LASTCALL.BBS whose log-off time is a time of day, hidden
// callers and the Sysop among them, when the file was last changed `today`;
// 0 while it still holds an earlier day's calls (the BBS empties it at the
// first log-off of a new day). A read error ends the run with kBbsFileFault.
BoardCount countCallsToday(Platform& platform, Console& console, const BbsPaths& paths, const LocalDate& today);
// The same count from the calls the LastTen list took (takeLastCalls read
// the file already: it is not read again).
BoardCount callsTodayOf(const LastCallsTaken& taken, const BbsPaths& paths, const LocalDate& today);

}  // namespace kelno
