/*
 * Runs the watch's wait as a loop over the host's clock and its one-event waits. Each pass ends
 * the wait if the quiet time is over, looks at the directory when that is due, then sleeps until
 * the nearer of the two. State lives in locals, so a call starts with no change pending. A
 * directory that went hands the rest of the call to a second loop, which never comes back to the
 * first.
 */
#include "host/quiet_wait.h"

#include <algorithm>
#include <cstdio>

namespace kelno {

namespace {

uint64_t atLeastZero(int milliseconds) { return static_cast<uint64_t>(milliseconds < 0 ? 0 : milliseconds); }

// Compared before subtracting, as unsigned times would wrap: now 1200 and until 1000 give 0.
int limitOf(uint64_t now, uint64_t until) { return until <= now ? 0 : static_cast<int>(until - now); }

// The directory went: the one that stands at its path is watched as soon as
// there is one, looked for every goneCheck until goneLimit has passed. A run
// asked for meanwhile is the run that follows the new watch.
QuietEnd waitForDirectory(HostWait& host, const WatchTimes& times) {
  const uint64_t giveUp = host.milliseconds() + atLeastZero(times.goneLimit);
  for (;;) {
    // Tried before the limit is looked at, so even a goneLimit of 0 gets one try.
    if (host.watchAgain()) return QuietEnd::kWatchedAgain;
    const uint64_t now = host.milliseconds();
    if (now >= giveUp) return QuietEnd::kGone;
    // At least 1 ms, so a goneCheck of 0 does not spin; with 100 ms left, a goneCheck of 250 waits
    // 100.
    const int limit = std::min(limitOf(now, giveUp), std::max(1, times.goneCheck));
    switch (host.waitOnce(limit)) {
      case HostWake::kStop:
        return QuietEnd::kStopped;
      case HostWake::kUnavailable:
        return QuietEnd::kUnavailable;
      default:
        break;
    }
  }
}

}  // namespace

QuietEnd waitForQuietChange(HostWait& host, const WatchTimes& times) {
  const uint64_t quiet = atLeastZero(times.quiet);
  const uint64_t closedQuiet = std::min(quiet, atLeastZero(times.closedQuiet));
  const uint64_t check = atLeastZero(times.directoryCheck);
  bool changed = false;
  uint64_t burstEnd = 0;  // the latest the run may come: the burst's limit
  uint64_t end = 0;
  uint64_t nextCheck = host.milliseconds();  // the directory is looked at first
  for (;;) {
    const uint64_t now = host.milliseconds();
    // Comes before the directory check: a change whose quiet time is over is reported even if the
    // directory went since.
    if (changed && now >= end) return QuietEnd::kChanged;
    if (check > 0 && now >= nextCheck) {
      if (!host.directoryStands()) return waitForDirectory(host, times);
      nextCheck = now + check;
    }
    int timeout = -1;
    if (changed) timeout = limitOf(now, end);
    if (check > 0) timeout = timeout < 0 ? limitOf(now, nextCheck) : std::min(timeout, limitOf(now, nextCheck));
    const HostWake wake = host.waitOnce(timeout);
    const uint64_t at = host.milliseconds();
    switch (wake) {
      case HostWake::kTimeout:
        break;
      case HostWake::kChange:
      case HostWake::kClosed:
        if (!changed) burstEnd = at + atLeastZero(times.burstLimit);
        changed = true;
        // With the default times, a first change at 1000 sets burstEnd to 31000, so another at
        // 29500 ends at 31000, not 32500. A close at 5000 ends at 5250, but a plain change after
        // it brings the full quiet time back.
        end = std::min(burstEnd, at + (wake == HostWake::kClosed ? closedQuiet : quiet));
        break;
      case HostWake::kRunAsked:
        return QuietEnd::kRunAsked;
      case HostWake::kGone:
        return waitForDirectory(host, times);
      case HostWake::kStop:
        return QuietEnd::kStopped;
      case HostWake::kUnavailable:
        return QuietEnd::kUnavailable;
    }
  }
}

WatchEvent watchEventOf(QuietEnd end) {
  switch (end) {
    case QuietEnd::kChanged:
      return WatchEvent::kChanged;
    case QuietEnd::kRunAsked:
      return WatchEvent::kRunAsked;
    case QuietEnd::kWatchedAgain:
      return WatchEvent::kWatchedAgain;
    case QuietEnd::kStopped:
      return WatchEvent::kStopped;
    case QuietEnd::kGone:
    case QuietEnd::kUnavailable:
      break;
  }
  return WatchEvent::kUnavailable;
}

std::string goneReason(std::string_view directory, const WatchTimes& times) {
  if (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) directory.remove_suffix(1);
  char tail[96];
  std::snprintf(tail, sizeof(tail), ": the directory was removed or moved away, and none stood at its path within %d s",
                times.goneLimit / 1000);
  return std::string(directory).append(tail);
}

}  // namespace kelno
