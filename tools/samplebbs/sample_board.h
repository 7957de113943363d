// The content of a sample BBS: its users, file areas and last callers, made
// up from a seed with the spread of a real board (a few heavy users, many
// light ones, some deleted and hidden, stale and recent callers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelno::tools {

struct SampleOptions {
  uint32_t users = 250;
  uint32_t areas = 12;
  uint32_t filesPerArea = 30;
  uint32_t callers = 20;
  uint64_t seed = 1;
  LocalDateTime now;          // the moment the board is made at (host local time)
  int32_t days = 60;          // the Days line of KELNO.CFG
  int box = 0;                // the Box line of KELNO.CFG
  bool renumber = false;      // area numbers with gaps, records out of their order
  bool century = false;       // user records of 2.6x: the last call's century beside its date
  uint32_t messages = 400;    // headers in the Hudson message base
  bool messageBase = true;    // false: no MSGINFO.BBS and MSGHDR.BBS
  bool laterTimeLog = false;  // TIMELOG.BBS of the size 2.6x writes, which KELNO does not read
};

struct SampleUser {
  std::string name;
  std::string handle;  // empty for most users
  std::string town;
  std::string lastCallDate;     // "MM-DD-YY"
  std::string lastCallCentury;  // "19" or "20" in a 2.6x record, else empty
  std::string firstCallDate;    // "MM-DD-YY", at most the last call's
  uint8_t flagsA = 0;           // user_record::kDeletedBit and bits KELNO does not read
  uint8_t flagsB = 0;           // user_record::kHiddenBit and bits KELNO does not read
  uint16_t messagesPosted = 0;
  uint32_t calls = 0;
  uint32_t filesUploaded = 0;
  uint32_t filesDownloaded = 0;
  uint32_t kbUploaded = 0;
  uint32_t kbDownloaded = 0;
};

struct SampleFile {
  std::string name;
  std::string uploadDate;  // "MM-DD-YY"
  uint32_t size = 0;       // bytes
  uint32_t checksum = 0;
  uint16_t downloads = 0;
  uint8_t flags = 0;  // a bit of file_header_record::kExcludeMask keeps it out of the Files list
};

struct SampleArea {
  uint16_t number = 0;  // names the header file; the record's position unless renumbered
  std::string name;     // empty for an unused area, which has no header file
  std::vector<SampleFile> files;
};

struct SampleCall {
  std::string name;
  std::string handle;
  std::string town;
  std::string time;  // "HH:MM"
  uint8_t node = 1;
  uint16_t speed = 0;  // line speed
  uint32_t calls = 0;  // the caller's call count
  bool hidden = false;
};

// One header of MSGHDR.BBS.
struct SampleMessage {
  uint16_t number = 0;
  uint8_t board = 1;       // the message area, 1-200
  uint8_t attributes = 0;  // msghdr_record's bits
  std::string date;        // "MM-DD-YY"
  std::string time;        // "HH:MM"
  std::string from;
  std::string to;
  std::string subject;
};

// TIMELOG.BBS: the minutes of calls per hour since its start date.
struct SampleTimeLog {
  std::string startDate;  // "MM-DD-YY"
  uint16_t minutes[24] = {};
};

struct SampleBoard {
  std::string bbsName;
  uint32_t sysop = 0;  // index of the sysop in `users`
  std::vector<SampleUser> users;
  std::vector<SampleArea> areas;  // in the order of FILES.RA
  std::vector<SampleCall> calls;  // oldest first: the last is the latest call
  uint32_t totalCalls = 0;        // SYSINFO.BBS: every user's calls, deleted ones too
  SampleTimeLog timeLog;
  std::vector<SampleMessage> messages;  // MSGHDR.BBS in the order of their numbers
};

// The whole board for the options; the same options give the same board.
// User 0 is the sysop, a heavy user himself.
SampleBoard makeSampleBoard(const SampleOptions& options);

// A new call of a user of `users` at the minute `now`: not the sysop, not
// deleted or hidden, and if possible not `lastCaller`. None when no user is
// left to call.
bool makeNextCall(const std::vector<SampleUser>& users, uint32_t sysop, const std::string& lastCaller, uint64_t seed,
                  const LocalDateTime& now, SampleCall* call, uint32_t* userIndex);

}  // namespace kelno::tools
