// The Hudson message base's headers (MSGHDR.BBS, beside USERS.BBS): the
// authors of this calendar month's local messages, the PostersMonth list.
// JAM areas keep their messages elsewhere and are not counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "rank/rank_table.h"

namespace kelno {

struct MonthPosts {
  bool baseFound = false;  // MSGHDR.BBS was opened
  std::string path;
  uint64_t headers = 0;  // its whole records
  uint64_t counted = 0;  // the messages of the month that count
};

// Whether a header counts for the month `year`/`month` (local time): written
// on this board, not deleted, private nor netmail, its PostDate a valid date
// of that month (its two-digit year by windowedYear).
bool messageCounts(const uint8_t* header, int year, int month);

// Reads userDir + MSGHDR.BBS and offers each author of a counting message
// with the number of their messages to `table`: authors compared ignoring
// ASCII case, each under the spelling met first; an empty From, the Sysop and
// an excluded name (by name, as the user lists leave them out) are not
// offered. A base that cannot be opened leaves the table of "Nobody" rows.
// A read error part way ends the run with kBbsFileFault.
MonthPosts scanMonthPosters(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                            const LocalDate& today, RankTable& table);

// The records of systemDir + MESSAGES.RA that name a JAM area, for a check
// to say their messages are not counted; none when the file cannot be read.
std::optional<uint64_t> countJamAreas(Platform& platform, const BbsPaths& paths);

}  // namespace kelno
