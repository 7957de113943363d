// The stops of the Windows host, its console's control events: Ctrl-C and
// Ctrl-Break end the process with 130, a closed console window, a logoff or
// a shutdown with 129 (as SIGINT and SIGHUP on POSIX), once its live
// temporary files are removed.
//
// The rules of this file:
// - The control handler runs on a thread of its own, which Windows starts
//   for each event. It takes the table's lock, so it waits while a
//   temporary file is created, placed or removed with its entry in the
//   table, and while a pair is placed (StopsHeld): it never finds one half
//   done.
// - A stop during the watch's wait, or held since a file was placed
//   (holdStopsOncePlaced), does not end the process in the handler: it is
//   kept for the program. A closed window, a logoff or a shutdown end the
//   process once the handler returns, so the handler then waits for the
//   program to end (Windows gives it a few seconds).
// - The table and its lock are never destroyed: the handler may use them
//   while the process ends.
#pragma once

#include <functional>
#include <string>

#include "host/file_books.h"

namespace kelno {

// Installs the console's control handler, once per process.
void installStopHandler();

// Holds the stops back while it lives (the table's lock).
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;
};

// The table of the live temporary files, as the file books tell it (with
// the stops held); each path in the form the Win32 calls take (`callForm`),
// so the handler only deletes.
class WindowsLiveTemporaries : public LiveTemporaries {
 public:
  explicit WindowsLiveTemporaries(std::function<std::wstring(const std::string&)> callForm)
      : callForm_(std::move(callForm)) {}
  void add(const std::string& path) override;
  void drop(const std::string& path) override;
  void placed() override;

 private:
  std::function<std::wstring(const std::string&)> callForm_;
};

// With `hold` (the watch's), a stop from a placed file to the next temporary
// file made or the end of the next wait is kept for the program: the wait
// takes it, a new temporary file or the platform's end ends the process by
// it. False when the platform that asked goes.
void holdStopsOncePlaced(bool hold);
// Ends the hold since a placed file, if one goes on: a stop kept meanwhile
// removes the live temporaries and ends the process now. Made before a
// temporary file is created and as the platform goes.
void endStopsHeldSincePlaced();

// The watch's wait: from its start a stop only sets the event returned
// (a handle; set already when a stop was kept since a placed file).
void* beginStopWait();
// The end of the wait: whether a stop came (it is taken), and the end of
// the hold since a placed file.
bool endStopWait();

}  // namespace kelno
