// The watch's wait, the same on every host: the first change of the watched
// file, then a quiet time without another; each further change starts the
// quiet time again, so the BBS's several writes of one call are one change.
// A host gives its single wait for one event and its clock.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kelno {

// What one wait of a host saw.
enum class HostWake {
  kTimeout,      // nothing within the time, or a wake for nothing (another name)
  kChange,       // the watched file changed
  kStop,         // a stop signal came: taken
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
};

// kChanged once the file changed and `quietMilliseconds` then passed without
// another change; kStopped or kUnavailable as soon as one is seen.
WatchEvent waitForQuietChange(HostWait& host, int quietMilliseconds);

}  // namespace kelno
