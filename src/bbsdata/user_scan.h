// USERS.BBS: every selected user is offered to the six user tables at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "bbsdata/bbs_paths.h"
#include "bbsdata/short_file.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

// Whether the user of a 1016-byte record takes part in the rankings: not
// deleted, not hidden (unless Hidden), not the Sysop nor an excluded user by
// name, and with Days set, a last call at most that many days before `today`
// (a dayNumber); the year of the last call has the century of a 2.6x record
// when it has one.
bool selectUser(const uint8_t* record, const Settings& settings, int32_t today);

// The name a selected user is listed under: the handle when Alias is set and
// the handle is not empty, else the name.
std::string_view userDisplayName(const uint8_t* record, const Settings& settings);

// Whether a USERS.BBS of `size` bytes is one of the 1.x versions, whose
// 158-byte records KELNO does not read: not empty, a whole number of them,
// and not of 1016-byte records too, unless CONFIG.RA's `setupVersion` is
// below 2.0.
bool isOlderUserFile(uint64_t size, uint16_t setupVersion);

// Whether USERS.BBS holds a user of the Sysop's name, and one of that name
// without its trailing blanks, compared as the Sysop is (ASCII letters
// ignoring case): a check tells of a Sysop who is no user.
struct SysopSeen {
  bool name = false;
  bool trimmedName = false;
};

// What the scan gathers beside the six tables, when asked: the records that
// are not deleted (the Totals list's users), and the NewUsers table, each
// selected user with a first call of a valid date offered at that date
// (CalendarDate::ordinal; a later date ranks higher).
struct UserScanExtras {
  bool countUsers = false;
  RankTable* newUsers = nullptr;
  uint64_t users = 0;
};

// The first call of a user record as the NewUsers table ranks it: the
// ordinal of a valid FirstDate, or 0 (left out).
int32_t firstCallOrdinal(const uint8_t* record);

// Reads userDir + USERS.BBS and fills the table of every list that a user
// field feeds, and what `extras` asks for. Ends the run with kBbsFileFault when the file cannot be
// opened, its status taken, or a record read, or it is of a 1.x version.
// `sysop`, when given, gets what the scan saw of the Sysop's name (looked
// for only until a user of that name is seen).
// A file that shrinks while it is read, or ends in a part of a record, is
// told to `console`'s log and to `shortFiles`, when given.
void scanUserFile(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                  ListTables& tables, SysopSeen* sysop = nullptr, std::vector<ShortFile>* shortFiles = nullptr,
                  UserScanExtras* extras = nullptr);

// What scanUserFile's `sysop` would get, for a check whose run did not get
// to the scan. None when the file cannot be read or is of a 1.x version.
std::optional<SysopSeen> findSysop(Platform& platform, const Settings& settings, const BbsPaths& paths);

}  // namespace kelno
