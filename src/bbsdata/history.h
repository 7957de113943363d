// kelno.dat, the LastTen table carried from run to run, and its merge with
// LASTCALL.BBS.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbsdata/bbs_paths.h"
#include "bbsdata/record_layouts.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/rank_table.h"

namespace kelno {

inline constexpr std::string_view kHistoryFileName = "kelno.dat";

enum class HistoryLoad { kLoaded, kMissing, kFailed };

// kelno.dat's bytes as they were loaded; `whole` when the file held exactly
// the 440 bytes of one table.
struct StoredHistory {
  bool whole = false;
  uint8_t bytes[history_record::kFileSize] = {};
};

// Fills all eleven slots from kelno.dat. kMissing: no such file, and the table
// is eleven "Nobody" entries of value 0. kFailed: it exists but cannot be
// read; the table is left as it was. A short file fills what it reaches.
// `found`, when given, gets the bytes read.
HistoryLoad loadHistory(Platform& platform, RankTable& table, StoredHistory* found = nullptr);

// Whether kelno.dat as loaded already holds `table` byte for byte, so that a
// save would write the same file again.
bool historyHolds(const StoredHistory& found, const RankTable& table);

// What a merge of LASTCALL.BBS did, or would do on a copy of the table.
struct LastCallMerge {
  uint64_t records = 0;       // the file's whole 118-byte records
  uint64_t merged = 0;        // the calls added to the table
  uint64_t skipped = 0;       // the records that are no call: a log-off time that is not HH:MM
  bool spansDays = false;     // a time of day more than an hour lower than the one before it: past a midnight
  bool clockSetBack = false;  // a time of day at most an hour lower than the one before it
  bool readFault = false;     // a read failed: the table is not to be used
};

// The largest fall of the time of day between two calls that is the clock
// set back (the end of summer time, or a sysop putting the clock right)
// rather than a new day.
inline constexpr int kClockSetBackMinutes = 60;

// Adds the calls of LASTCALL.BBS (at `lastCallPath`), each with the date of
// `fileDate`: every record when `historyMissing`; else every record after
// the newest one the table holds already (all of them when it holds none),
// or only the last call of a file whose calls run past a midnight (a time of
// day more than an hour lower than the one before it). A fall of at most an
// hour is the clock set back: the calls after it are merged as any other.
// On the night the time rule ends summer time, a call of the repeated hour
// (02:00-02:59) is taken in summer time until such a fall into that hour,
// in standard time from it on. A record whose log-off time is not a time of
// day is no call and is passed over in every rule. Hidden callers, the Sysop
// and calls the table holds are left out. `outcome`, when given, gets what
// was done; after a read fault (`outcome.readFault`) the table is not to be
// used. False: it cannot be opened.
bool mergeLastCallers(Platform& platform, const Settings& settings, std::string_view lastCallPath,
                      const TimeZoneRule& zone, const LocalDateTime& fileDate, bool historyMissing, RankTable& table,
                      LastCallMerge* outcome = nullptr);

// What kept the history from being carried on; the run writes every other
// list first, then ends with kConfigFault.
enum class HistoryFault { kNone, kUnreadable, kUnsaved };

// What the LastTen steps found in kelno.dat and LASTCALL.BBS.
struct LastCallsTaken {
  HistoryLoad load = HistoryLoad::kFailed;
  StoredHistory found;       // kelno.dat's bytes as loaded
  bool callsRead = false;    // LASTCALL.BBS was opened and its status taken
  FileStatus callsStatus;    // its status then, when it was
  FileFailure callsFailure;  // how its open or status failed, when not
  LastCallMerge merge;
  bool kept = false;  // kelno.dat held the new table already and was left as it was
  HistoryFault fault = HistoryFault::kNone;
  FileFailure faultFailure;  // how the platform failed on kelno.dat then
  std::string faultCause;    // a save's: the history directory at fault, when it is
};

// The core of the LastTen steps, which writes nothing: loads kelno.dat into
// `table` and merges the calls of LASTCALL.BBS dated by the file that is
// opened. A kelno.dat that cannot be read leaves `table` as it was, and
// LASTCALL.BBS is still read through, so that its read fault is known
// (`merge.readFault`). The run takes it with the scans, before any list is
// written; a check that the run did not take to its history asks it on a
// table of its own, so both date the calls by one rule.
LastCallsTaken takeLastCalls(Platform& platform, const Settings& settings, const BbsPaths& paths,
                             const TimeZoneRule& zone, RankTable& table);

// Writes the table to kelno.dat by way of a new file of its own renamed over
// the old one (a link there is replaced, its target left alone), then syncs
// the directory, so a failed save leaves the previous history whole. False on
// any failure; no temporary file is left.
bool saveHistory(Platform& platform, const RankTable& table);

// The cause of a kelno.dat that cannot be replaced, from the directory's
// write fault ("/srv/bbs/kelno: Permission denied"), as a log line or the
// check names it.
inline std::string historyDirectoryCause(std::string_view directoryFault) {
  return std::string(directoryFault).append(" (the history directory)");
}

// The LastTen steps at the list's turn, after takeLastCalls gave `taken`
// and `table`: a save unless the file already holds the table (a run that
// finds no new call writes nothing there, and tells the platform so:
// Platform::keepFile). False when no LastTen bulletin follows: LASTCALL.BBS
// could not be opened or had no status (both messages are printed, the
// history stays as loaded), or the history is at fault (`taken.fault`: a
// kelno.dat that exists but cannot be read, which is then never
// overwritten, or a save that failed; nothing is printed yet).
bool updateHistory(Platform& platform, Console& console, const BbsPaths& paths, const RankTable& table,
                   LastCallsTaken& taken);

// Prints the history's fault of `taken` and ends the run with kConfigFault.
[[noreturn]] void abortHistoryFault(Console& console, const LastCallsTaken& taken);

}  // namespace kelno
