// The watch's wait, the same on every host: the first change of the watched
// file, then a quiet time without another; each further change starts the
// quiet time again, so the BBS's several writes of one call are one change.
// A close of the file after a write says the writer is done: a short quiet
// time then, not the whole one. A burst that never pauses still ends: the
// run comes at most a fixed time after its first change. The watched
// directory itself may go (a board removed, moved or restored by a rename):
// the wait then watches the one that stands at its path again, or gives up
// after a bounded time. A host gives its single wait for one event, its
// clock, and the look at its directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

// What one wait of a host saw.
enum class HostWake {
  kTimeout,      // nothing within the time, or a wake for nothing (another name)
  kChange,       // the watched file changed
  kClosed,       // the watched file was closed after a write: its writer is done
  kStop,         // a stop signal came: taken
  kRunAsked,     // a run now was asked for (a hang-up on POSIX): taken
  kGone,         // the watched directory was removed, moved away or replaced
  kUnavailable,  // the watch failed
};

class HostWait {
 public:
  virtual ~HostWait() = default;
  // The host's own monotonic clock: a platform may pace its console by another.
  virtual uint64_t milliseconds() = 0;
  // Waits at most `milliseconds` (-1: no end) for one event; may end sooner
  // with kTimeout.
  virtual HostWake waitOnce(int milliseconds) = 0;
  // Whether the directory watched is still the one that stands at its path.
  virtual bool directoryStands() = 0;
  // Watches the directory that stands at the path now, its path found
  // afresh; false while none does.
  virtual bool watchAgain() = 0;
};

// The times of the wait, in milliseconds.
struct WatchTimes {
  int quiet = 3000;           // after a change, for another
  int closedQuiet = 250;      // after a close that wrote
  int burstLimit = 30000;     // from the first change of a burst, at most
  int directoryCheck = 2000;  // how often the directory is looked at; 0: never
  int goneLimit = 60000;      // how long a directory that went may stay gone
  int goneCheck = 250;        // how often a gone directory is looked for
};

// The watch's times as the program uses them.
inline constexpr WatchTimes kWatchTimes{};

// What ended the wait.
enum class QuietEnd {
  kChanged,       // the file changed and the quiet time passed (or the burst's limit)
  kRunAsked,      // a run now was asked for
  kWatchedAgain,  // the directory went, and the one at its path now is watched
  kStopped,
  kGone,  // the directory went and none stood at its path within goneLimit
  kUnavailable,
};

QuietEnd waitForQuietChange(HostWait& host, const WatchTimes& times);

// What a platform's waitForChange gives for the end of its wait.
WatchEvent watchEventOf(QuietEnd end);

// The reason of a watch whose directory (its host path as shown, a final
// separator left out) stayed gone: kGone.
std::string goneReason(std::string_view directory, const WatchTimes& times = kWatchTimes);

}  // namespace kelno
