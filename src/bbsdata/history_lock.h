// One run at a time per history directory: two runs that overlap would both
// read kelno.dat and one would save over the other's history.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/platform.h"

namespace kelno {

inline constexpr int kLockRetryMilliseconds = 250;
inline constexpr int kLockWaitMilliseconds = 60 * 1000;

// Takes the history directory's lock for the rest of the run. While another
// run holds it, says so once and tries again every kLockRetryMilliseconds for
// up to kLockWaitMilliseconds; then ends the run with kConfigFault.
void lockHistoryDirectory(Platform& platform, Console& console);

// Removes the temporary files that runs ended by force left in the
// directory of `path` (Platform::leftoverTemporaries); for a run that holds
// that directory's lock, so that no live run's file is among them.
void removeLeftoverTemporaries(Platform& platform, std::string_view path);

}  // namespace kelno
