// One run at a time per history directory: two runs that overlap would both
// read kelno.dat and one would save over the other's history. The same lock
// on each bulletin directory keeps two runs that write the same bulletins
// (two boards set up with one bulletin directory) from mixing their pairs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"

namespace kelno {

inline constexpr int kLockRetryMilliseconds = 250;
inline constexpr int kLockWaitMilliseconds = 60 * 1000;

// Takes the history directory's lock for the rest of the run. While another
// run holds it, says so once and tries again every kLockRetryMilliseconds for
// up to kLockWaitMilliseconds; then ends the run with kTryLater. Returns
// why no lock could be had there, or empty when it was taken.
std::string lockHistoryDirectory(Platform& platform, Console& console);

// Takes the lock of each directory that holds one of `paths` for the rest of
// the run, waiting for each as lockHistoryDirectory does. Returns why a lock
// could not be had at all, or empty when every one was taken. Once either
// holds its locks it removes the leftovers there (leftoversInDirectoriesOf).
std::string lockDirectoriesOf(Platform& platform, Console& console, const std::vector<std::string>& paths);

// The temporary files that runs ended by force left in the directories of
// `paths` (Platform::leftoverTemporaries), each directory looked at once.
std::vector<std::string> leftoversInDirectoriesOf(Platform& platform, const std::vector<std::string>& paths);

}  // namespace kelno
