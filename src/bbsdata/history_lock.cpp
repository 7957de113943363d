#include "bbsdata/history_lock.h"

#include "platform/exit_code.h"

namespace kelno {

namespace {

// Tries `tryLock` until it finds no other run holding the lock, or the wait
// is over.
template <typename TryLock>
std::string waitForLock(Platform& platform, Console& console, TryLock tryLock) {
  LockResult result = tryLock();
  if (result.state != LockState::kHeld) return result.reason;
  console.writeWarning("\n\xFE KELNO waiting for another run to finish...");
  platform.flushConsole();  // shown while it waits, not after
  for (int waited = 0; waited < kLockWaitMilliseconds; waited += kLockRetryMilliseconds) {
    platform.sleepMilliseconds(kLockRetryMilliseconds);
    result = tryLock();
    if (result.state != LockState::kHeld) return result.reason;
  }
  abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - another run is active");
}

}  // namespace

std::string lockHistoryDirectory(Platform& platform, Console& console) {
  return waitForLock(platform, console, [&] { return platform.tryLockHistoryDirectory(); });
}

std::string lockDirectoriesOf(Platform& platform, Console& console, const std::vector<std::string>& paths) {
  return waitForLock(platform, console, [&] { return platform.tryLockDirectoriesOf(paths); });
}

}  // namespace kelno
