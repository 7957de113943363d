// USERS.BBS: every selected user is offered to the six user tables at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

// Whether the user of a 1016-byte record takes part in the rankings: not
// deleted, not hidden (unless Hidden), not the Sysop nor an excluded user by
// name, and with Days set, a last call at most that many days before `today`
// (a dayNumber).
bool selectUser(const uint8_t* record, const Settings& settings, int32_t today);

// The name a selected user is listed under: the handle when Alias is set and
// the handle is not empty, else the name.
std::string_view userDisplayName(const uint8_t* record, const Settings& settings);

// Reads userDir + USERS.BBS and fills the table of every list that a user
// field feeds. Ends the run with kBbsFileFault when the file cannot be
// opened, its status taken, or a record read.
void scanUserFile(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                  ListTables& tables);

// Whether a user of userDir + USERS.BBS has the name `name`, compared as the
// Sysop is (ASCII letters ignoring case). None when the file cannot be read.
std::optional<bool> userFileHoldsName(Platform& platform, const BbsPaths& paths, std::string_view name);

}  // namespace kelno
