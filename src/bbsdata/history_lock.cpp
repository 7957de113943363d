#include "bbsdata/history_lock.h"

#include "platform/exit_code.h"

namespace kelno {

void lockHistoryDirectory(Platform& platform, Console& console) {
  if (platform.tryLockHistoryDirectory()) return;
  console.writeWarning("\n\xFE KELNO waiting for another run to finish...");
  platform.flushConsole();  // shown while it waits, not after
  for (int waited = 0; waited < kLockWaitMilliseconds; waited += kLockRetryMilliseconds) {
    platform.sleepMilliseconds(kLockRetryMilliseconds);
    if (platform.tryLockHistoryDirectory()) return;
  }
  abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - another run is active");
}

}  // namespace kelno
