#include "bbsdata/history_lock.h"

#include "bbsdata/history.h"
#include "platform/exit_code.h"

namespace kelno {

namespace {

bool waitForLock(Platform& platform, Console& console) {
  if (platform.tryLockHistoryDirectory()) return true;
  console.writeWarning("\n\xFE KELNO waiting for another run to finish...");
  platform.flushConsole();  // shown while it waits, not after
  for (int waited = 0; waited < kLockWaitMilliseconds; waited += kLockRetryMilliseconds) {
    platform.sleepMilliseconds(kLockRetryMilliseconds);
    if (platform.tryLockHistoryDirectory()) return true;
  }
  return false;
}

}  // namespace

void lockHistoryDirectory(Platform& platform, Console& console) {
  if (!waitForLock(platform, console)) {
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - another run is active");
  }
  removeLeftoverTemporaries(platform, kHistoryFileName);
}

void removeLeftoverTemporaries(Platform& platform, std::string_view path) {
  for (const std::string& leftover : platform.leftoverTemporaries(path)) platform.removeFile(leftover);
}

}  // namespace kelno
