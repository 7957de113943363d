#include "host/windows_stops.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace kelno {

namespace {

constexpr UINT kInterruptExit = 130;  // Ctrl-C, Ctrl-Break: as SIGINT
constexpr UINT kHangUpExit = 129;     // the window closed, a logoff, a shutdown: as SIGHUP

// Every field under `lock`.
struct StopTable {
  SRWLOCK lock = SRWLOCK_INIT;
  std::vector<std::wstring> live;
  HANDLE stopEvent = nullptr;    // set by a stop kept for the program
  bool waiting = false;          // the watch's wait is under way
  bool holdOncePlaced = false;   // the watch asked for the hold since a placed file
  bool heldSincePlaced = false;  // a file was placed since the last temporary was made
  UINT keptStop = 0;             // the exit code of a stop kept, 0 when none
};
StopTable& stopTable() {
  static StopTable* const table = new StopTable;
  return *table;
}

// With the lock held: never returns.
[[noreturn]] void endProcess(StopTable& table, UINT code) {
  for (const std::wstring& path : table.live) DeleteFileW(path.c_str());
  ExitProcess(code);
}

BOOL WINAPI stopRun(DWORD event) {
  StopTable& table = stopTable();
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  const UINT code = interrupt ? kInterruptExit : kHangUpExit;
  AcquireSRWLockExclusive(&table.lock);
  if (!table.waiting && !table.heldSincePlaced) endProcess(table, code);
  if (table.keptStop == 0) table.keptStop = code;
  SetEvent(table.stopEvent);
  ReleaseSRWLockExclusive(&table.lock);
  if (!interrupt) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void installStopHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    stopTable().stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(stopRun, TRUE);
  });
}

StopsHeld::StopsHeld() { AcquireSRWLockExclusive(&stopTable().lock); }
StopsHeld::~StopsHeld() { ReleaseSRWLockExclusive(&stopTable().lock); }

void WindowsLiveTemporaries::add(const std::string& path) { stopTable().live.push_back(callForm_(path)); }

void WindowsLiveTemporaries::drop(const std::string& path) {
  std::vector<std::wstring>& live = stopTable().live;
  const auto at = std::find(live.begin(), live.end(), callForm_(path));
  if (at != live.end()) live.erase(at);
}

void WindowsLiveTemporaries::placed() {
  StopTable& table = stopTable();
  if (table.holdOncePlaced) table.heldSincePlaced = true;
}

void holdStopsOncePlaced(bool hold) {
  const StopsHeld held;
  stopTable().holdOncePlaced = hold;
}

void endStopsHeldSincePlaced() {
  StopTable& table = stopTable();
  const StopsHeld held;
  if (!table.heldSincePlaced) return;
  table.heldSincePlaced = false;
  if (table.keptStop != 0) endProcess(table, table.keptStop);
}

void* beginStopWait() {
  StopTable& table = stopTable();
  const StopsHeld held;
  table.waiting = true;
  return table.stopEvent;
}

bool endStopWait() {
  StopTable& table = stopTable();
  const StopsHeld held;
  const bool stopped = table.keptStop != 0;
  table.waiting = false;
  table.heldSincePlaced = false;
  table.keptStop = 0;
  ResetEvent(table.stopEvent);
  return stopped;
}

}  // namespace kelno
