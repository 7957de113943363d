#include "host/quiet_wait.h"

namespace kelno {

WatchEvent waitForQuietChange(HostWait& host, int quietMilliseconds) {
  const uint64_t quiet = static_cast<uint64_t>(quietMilliseconds < 0 ? 0 : quietMilliseconds);
  bool changed = false;
  uint64_t end = 0;
  for (;;) {
    int timeout = -1;
    if (changed) {
      const uint64_t now = host.milliseconds();
      if (now >= end) return WatchEvent::kChanged;
      timeout = static_cast<int>(end - now);
    }
    switch (host.waitOnce(timeout)) {
      case HostWake::kTimeout:
        break;
      case HostWake::kChange:
        changed = true;
        end = host.milliseconds() + quiet;
        break;
      case HostWake::kStop:
        return WatchEvent::kStopped;
      case HostWake::kUnavailable:
        return WatchEvent::kUnavailable;
    }
  }
}

}  // namespace kelno
