// A record file that ended before the size taken as it was opened (the BBS
// wrote it anew during the scan), or in a part of a record: the scan took
// the whole records it read, and says so where a log or a check is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

namespace kelno {

struct ShortFile {
  std::string path;      // the DOS path
  uint64_t records = 0;  // the whole records read
  bool shrank = false;   // it ended before its size; else it ends in a part of a record
};

// "C:\BBS\USERS.BBS shrank while it was read: 3 records read".
std::string shortFileText(const ShortFile& file);

// Writes the log line of `file` (a quiet run's) and adds it to `found`, when given.
void tellShortFile(Console& console, ShortFile file, std::vector<ShortFile>* found);

}  // namespace kelno
