#include "host/posix_stops.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace kelno {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t stopSignalSet() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : kStopSignals) sigaddset(&stops, signal);
  return stops;
}

// The host paths of the live temporary files: fixed buffers, so the handler
// needs no allocation. A run has three at most (a pair and kelno.dat).
constexpr int kTrackedTemporaries = 32;
struct TrackedTemporary {
  volatile sig_atomic_t live;
  char path[PATH_MAX];
};
TrackedTemporary trackedTemporaries[kTrackedTemporaries];

// Whether stops are held from a placed file on (the watch asked for it), and
// whether such a hold goes on now, with the mask it gives back at its end
// (the one before the StopSignalsHeld the placement was made in).
bool holdOncePlaced = false;
bool heldSincePlaced = false;
bool maskTaken = false;
sigset_t maskBeforePlaced;

// Only async-signal-safe calls: unlink and _exit. Whatever was placed is
// whole; a pair being placed has the signals held back until it is.
void stopRun(int signal) {
  for (TrackedTemporary& temporary : trackedTemporaries) {
    if (temporary.live) ::unlink(temporary.path);
  }
  _exit(128 + signal);
}

// A run asked for by SIGHUP under a watch.
volatile sig_atomic_t runAsked = 0;
bool hangUpAsksForRun = false;
struct sigaction hangUpBefore {};  // SIGHUP's action before the watch took it

void askForRun(int) { runAsked = 1; }

class PosixLiveTemporaries : public LiveTemporaries {
 public:
  void add(const std::string& path) override {
    if (path.size() >= PATH_MAX) return;
    for (TrackedTemporary& temporary : trackedTemporaries) {
      if (temporary.live) continue;
      std::memcpy(temporary.path, path.c_str(), path.size() + 1);
      temporary.live = 1;
      return;
    }
  }

  void drop(const std::string& path) override {
    for (TrackedTemporary& temporary : trackedTemporaries) {
      if (temporary.live && path == temporary.path) {
        temporary.live = 0;
        return;
      }
    }
  }

  // Within a StopSignalsHeld: its end keeps the signals held.
  void placed() override {
    if (holdOncePlaced) heldSincePlaced = true;
  }
};

}  // namespace

void installStopHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : kStopSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction stop {};
    stop.sa_handler = stopRun;
    sigfillset(&stop.sa_mask);
    sigaction(signal, &stop, nullptr);
  }
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t stops = stopSignalSet();
  pthread_sigmask(SIG_BLOCK, &stops, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() {
  if (heldSincePlaced) {
    // The signals stay held; the first end after the placement keeps the
    // mask that the hold gives back.
    if (!maskTaken) {
      maskBeforePlaced = saved_;
      maskTaken = true;
    }
    return;
  }
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

LiveTemporaries& liveTemporaries() {
  static PosixLiveTemporaries table;
  return table;
}

void holdStopsOncePlaced(bool hold) { holdOncePlaced = hold; }

void endStopsHeldSincePlaced() {
  if (!heldSincePlaced) return;
  heldSincePlaced = false;
  if (maskTaken) pthread_sigmask(SIG_SETMASK, &maskBeforePlaced, nullptr);
  maskTaken = false;
}

void takeHangUpAsRun() {
  struct sigaction old {};
  if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction ask {};
  ask.sa_handler = askForRun;
  sigfillset(&ask.sa_mask);
  if (sigaction(SIGHUP, &ask, nullptr) == 0) {
    hangUpBefore = old;
    hangUpAsksForRun = true;
  }
}

void giveHangUpBack() {
  if (!hangUpAsksForRun) return;
  sigaction(SIGHUP, &hangUpBefore, nullptr);
  hangUpAsksForRun = false;
  runAsked = 0;
}

bool takeAskedRun() {
  if (!runAsked) return false;
  runAsked = 0;
  return true;
}

bool asksForRun(int signal) { return hangUpAsksForRun && signal == SIGHUP; }

int openStopSignals(std::string* reason) {
  // An ignored signal would be queued all the same once held: it is left out.
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : kStopSignals) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&stops, signal);
  }
  const int signals = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals < 0) {
    const char* why = std::strerror(errno);  // before a string is built
    *reason = std::string("signalfd: ") + why;
  }
  return signals;
}

}  // namespace kelno
