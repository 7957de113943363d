// The stop signals of the POSIX host: SIGTERM (systemctl stop, a shutdown, a
// timeout), SIGINT (Ctrl-C) and SIGHUP (a hang-up). Their handler removes the
// process's live temporary files and ends it with 128 plus the signal's
// number; a signal ignored when the process started (SIGHUP under nohup)
// stays ignored. Under a watch SIGHUP asks for a run instead (systemctl
// reload), and only sets a flag.
//
// The rules of this file:
// - The handler makes only async-signal-safe calls (unlink, _exit) and reads
//   only fixed buffers: the table of live temporaries allocates nothing.
// - The table changes only while the stop signals are held back
//   (StopSignalsHeld), so the handler never finds an entry half written.
// - A held signal is not lost: it is taken when the hold ends, or read by
//   the watch's wait (openStopSignals), which takes it without ending the
//   process.
#pragma once

#include <csignal>
#include <string>

#include "host/file_books.h"

namespace kelno {

// Installs the handler, once per process.
void installStopHandler();

// Holds the stop signals back while it lives: a temporary file's creation or
// removal and its entry in the table happen together, and a pair is placed
// whole. A signal that came meanwhile is taken when it ends (unless a hold
// since a placement goes on, see holdStopsOncePlaced).
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// The table of the live temporary files, as the file books tell it (with the
// stop signals held). A path too long for a buffer could not have been
// opened; a full table leaves the file to the next run's sweep. A placement
// starts the hold of holdStopsOncePlaced where it is asked for.
LiveTemporaries& liveTemporaries();

// With `hold` (the watch's), the stop signals stay held from each placed
// file to the next temporary file made or the end of the next wait, which
// reads them: a stop between a run's last file and the wait ends the watch
// as one during the wait does. False when the platform that asked goes.
void holdStopsOncePlaced(bool hold);
// Ends the hold since a placed file, if one goes on: a stop held meanwhile
// is taken now (the handler ends the process). Made before a temporary file
// is created, after the wait, and as the platform goes.
void endStopsHeldSincePlaced();

// For a watch: SIGHUP (unless ignored) no longer ends the process but asks
// for a run, kept until takeAskedRun; the watch's wait reads it from the
// signalfd (openStopSignals) as an ask too.
void takeHangUpAsRun();
// SIGHUP a stop again, as before takeHangUpAsRun: made as the watch's
// platform goes.
void giveHangUpBack();
// Whether a run was asked for since the last call; the ask is taken.
bool takeAskedRun();
// Whether a signal read from the signalfd asks for a run, not a stop.
bool asksForRun(int signal);

// A signalfd that reads the stop signals not ignored, for the watch's wait;
// the caller holds them (StopSignalsHeld) while it reads. -1, with the
// host's reason, when there is none.
int openStopSignals(std::string* reason);

}  // namespace kelno
