#include "bbsdata/history.h"

#include <cstring>
#include <string>

#include "bbsdata/bytes.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/record_text.h"
#include "platform/ascii.h"
#include "platform/exit_code.h"
#include "platform/record_reader.h"
#include "platform/replacement_file.h"

namespace kelno {

namespace {

namespace stored = history_record;
namespace call = lastcall_record;

constexpr std::string_view kNobody = "Nobody";

static_assert(stored::kNameField == kRankNameSize);
static_assert(stored::kCount == kRankSlots);

void decodeEntry(const uint8_t* record, RankEntry& entry) {
  std::memcpy(entry.name, record + stored::kName, stored::kNameField);
  // A name that fills all 36 bytes has no terminator: keep its first 35.
  if (!std::memchr(entry.name, '\0', sizeof(entry.name))) entry.name[sizeof(entry.name) - 1] = '\0';
  entry.value = static_cast<int32_t>(decodeFixed32(record + stored::kValue));
}

void encodeEntry(const RankEntry& entry, uint8_t* record) {
  std::memcpy(record + stored::kName, entry.name, stored::kNameField);
  encodeFixed32(record + stored::kValue, static_cast<uint32_t>(entry.value));
}

// One call of LASTCALL.BBS with its texts taken out of their fields.
struct Call {
  std::string_view name;
  std::string_view handle;
  bool hidden = false;
  bool isCall = false;  // its log-off time is a time of day; a record without one is no call
  int minuteOfDay = 0;
  bool repeatedHour = false;  // its reading is one the end of summer time repeats
  uint32_t stamp = 0;         // seconds since 1970 UTC, as kelno.dat keeps a call; 0 when out of range: no call
  uint32_t otherPass = 0;     // in the repeated hour, the stamp of its other pass (0: none)
};

uint32_t stampOf(const TimeZoneRule& zone, LocalDateTime local, RepeatedHour pass) {
  const int64_t seconds = localToSeconds(zone, local, pass);
  return seconds > 0 && seconds <= static_cast<int64_t>(UINT32_MAX) ? static_cast<uint32_t>(seconds) : 0;
}

// The texts and the time of day of a record; no stamp yet.
Call readCall(const uint8_t* record, const TimeZoneRule& zone, const LocalDateTime& fileDate) {
  Call c;
  c.name = fieldText(record + call::kName, call::kTextField);
  c.handle = fieldText(record + call::kHandle, call::kTextField);
  c.hidden = (record[call::kCallFlags] & call::kHiddenBit) != 0;
  const std::optional<TimeFields> time = parseTimeOfDay(fieldText(record + call::kCallTime, call::kTimeField));
  if (!time) return c;
  c.isCall = true;
  c.minuteOfDay = time->hours * 60 + time->minutes;
  c.repeatedHour = inRepeatedHour(zone, fileDate.year, fileDate.month, fileDate.day, time->hours);
  return c;
}

// LASTCALL.BBS keeps only the time of day; every call takes the date of the
// file's last change. A reading of the hour the end of summer time repeats
// is its first pass, in summer time, until the clock has been seen set back
// into that hour (`secondPass`).
void dateCall(Call& c, const TimeZoneRule& zone, const LocalDateTime& fileDate, bool secondPass) {
  if (!c.isCall) return;
  LocalDateTime local = fileDate;
  local.hour = c.minuteOfDay / 60;
  local.minute = c.minuteOfDay % 60;
  local.second = 0;
  const RepeatedHour pass = secondPass ? RepeatedHour::kStandard : RepeatedHour::kSummer;
  c.stamp = stampOf(zone, local, pass);
  if (c.repeatedHour) {
    c.otherPass = stampOf(zone, local, secondPass ? RepeatedHour::kSummer : RepeatedHour::kStandard);
  }
}

bool isSysop(const Call& c, const Settings& settings) {
  return settings.sysopGiven && equalIgnoreCase(c.name, settings.sysopName.view());
}

// A caller that an Exclude line names; by name, as the Sysop.
bool isExcluded(const Call& c, const Settings& settings) { return settings.excludes(c.name); }

// Hidden callers (unless Hidden is set), the Sysop and the excluded callers
// are never merged, nor a time that no stamp holds.
bool leftOut(const Call& c, const Settings& settings) {
  return c.stamp == 0 || (c.hidden && !settings.includeHidden) || isSysop(c, settings) || isExcluded(c, settings);
}

// Whether some entry is this call: its time stamp, and the call's name or
// handle, whichever the run that added it showed. Every slot is looked at,
// slot 10 included: a call of the same minute whose name sorts after
// another's is not on top, and kelno.dat keeps slot 10 from run to run.
// A call of the repeated hour is also known by the stamp of its other pass,
// which a run that saw the file before the clock went back may have given it.
bool alreadyInTable(const Call& c, const RankTable& table) {
  for (const RankEntry& entry : table) {
    const uint32_t value = static_cast<uint32_t>(entry.value);
    if (c.stamp != 0 && (value == c.stamp || (c.otherPass != 0 && value == c.otherPass)) &&
        (equalIgnoreCase(c.name, entry.nameView()) || equalIgnoreCase(c.handle, entry.nameView()))) {
      return true;
    }
  }
  return false;
}

std::string_view shownName(const Call& c, const Settings& settings) {
  return settings.useAlias && !c.handle.empty() ? c.handle : c.name;
}

// With Collapse, the caller's newest entry when this call comes less than
// the set minutes after it (at its time or later): the call then moves that
// entry to its own time instead of taking a place. The caller is known by
// the name the table shows, compared as the duplicate test compares.
RankEntry* collapsedInto(const Call& c, const Settings& settings, RankTable& table) {
  if (settings.collapseMinutes <= 0) return nullptr;
  const std::string_view name = shownName(c, settings);
  RankEntry* newest = nullptr;
  for (RankEntry& entry : table) {
    if (entry.value == 0 || !equalIgnoreCase(name, entry.nameView())) continue;
    if (!newest || static_cast<uint32_t>(entry.value) > static_cast<uint32_t>(newest->value)) newest = &entry;
  }
  if (!newest) return nullptr;
  const uint32_t newestStamp = static_cast<uint32_t>(newest->value);
  if (c.stamp < newestStamp) return nullptr;
  const uint64_t limit = static_cast<uint64_t>(settings.collapseMinutes) * 60;
  return c.stamp - newestStamp < limit ? newest : nullptr;
}

// The table always counts as full: a new call replaces slot 10, the last.
void addCall(const Call& c, const Settings& settings, RankTable& table) {
  RankEntry* collapsed = collapsedInto(c, settings, table);
  RankEntry& slot = collapsed ? *collapsed : table[kRankSlots - 1];
  slot.setName(shownName(c, settings));
  slot.value = static_cast<int32_t>(c.stamp);
  sortRankTable(table, RankOrder::kUnsigned);
}

void encodeTable(const RankTable& table, uint8_t* bytes) {
  for (std::size_t i = 0; i < stored::kCount; ++i) encodeEntry(table[i], bytes + i * stored::kSize);
}

}  // namespace

HistoryLoad loadHistory(Platform& platform, RankTable& table, StoredHistory* found) {
  // The open tells a missing file from one that is there and cannot be read
  // (not a regular file, no permission, a link: the history is the program's
  // own file, and a link there would publish whatever it points at).
  FileError error = FileError::kNone;
  const std::unique_ptr<ReadFile> file = platform.openReadNoLink(kHistoryFileName, &error);
  if (!file && error == FileError::kMissing) {
    for (RankEntry& entry : table) {
      entry = RankEntry{};
      entry.setName(kNobody);
    }
    return HistoryLoad::kMissing;
  }
  if (!file) return HistoryLoad::kFailed;
  // One byte more than a table: a file that goes on past it is no whole table.
  uint8_t bytes[stored::kFileSize + 1] = {};
  const long long got = file->read(bytes, sizeof(bytes));
  if (got < 0) return HistoryLoad::kFailed;
  // A short file fills the slots it reaches; the bytes it lacks read as zero.
  for (std::size_t i = 0; i < stored::kCount && static_cast<long long>(i * stored::kSize) < got; ++i) {
    decodeEntry(bytes + i * stored::kSize, table[i]);
  }
  if (found) {
    found->whole = got == static_cast<long long>(stored::kFileSize);
    std::memcpy(found->bytes, bytes, sizeof(found->bytes));
  }
  return HistoryLoad::kLoaded;
}

bool historyHolds(const StoredHistory& found, const RankTable& table) {
  uint8_t bytes[stored::kFileSize];
  encodeTable(table, bytes);
  return found.whole && std::memcmp(found.bytes, bytes, sizeof(bytes)) == 0;
}

namespace {

// Where the first pass found the calls that matter: `known`, the count of
// records up to the newest one the table holds (0: none); `lastCall`, the
// place of the file's last record that is a call; `secondPass`, the place
// of the first call after the clock was set back into the repeated hour
// (none: UINT64_MAX).
struct CallSurvey {
  uint64_t known = 0;
  uint64_t lastCall = 0;
  uint64_t secondPass = UINT64_MAX;
};

// The first pass over LASTCALL.BBS: its whole records, the ones that are no
// call, and whether the times of day of the calls ever fall, by an hour at
// most (the clock set back) or by more (a new day). A record that is no call
// is passed over as if it were not there. False when a read fails.
bool surveyCalls(ReadFile& file, const TimeZoneRule& zone, const LocalDateTime& fileDate, const RankTable& table,
                 LastCallMerge& outcome, CallSurvey& survey) {
  RecordReader reader(file, call::kSize);
  const uint8_t* record = nullptr;
  int previousMinute = 0;
  RecordReader::Result result;
  while ((result = reader.next(&record)) == RecordReader::Result::kRecord) {
    Call c = readCall(record, zone, fileDate);
    ++outcome.records;
    if (!c.isCall) {
      ++outcome.skipped;
      continue;
    }
    if (c.minuteOfDay < previousMinute) {
      if (previousMinute - c.minuteOfDay > kClockSetBackMinutes) {
        outcome.spansDays = true;
      } else {
        outcome.clockSetBack = true;
        if (c.repeatedHour && survey.secondPass == UINT64_MAX) survey.secondPass = outcome.records - 1;
      }
    }
    previousMinute = c.minuteOfDay;
    survey.lastCall = outcome.records - 1;
    dateCall(c, zone, fileDate, outcome.records - 1 >= survey.secondPass);
    if (alreadyInTable(c, table)) survey.known = outcome.records;
  }
  return result == RecordReader::Result::kEnd;
}

// Merges the records from record `first` on, oldest first. `skipKnown`: a
// call the table holds as it stands then is left out, so a call standing
// twice in the file is merged once. False when a read fails.
bool mergeRecords(ReadFile& file, const Settings& settings, const TimeZoneRule& zone, const LocalDateTime& fileDate,
                  uint64_t first, const CallSurvey& survey, bool skipKnown, RankTable& table, LastCallMerge& outcome) {
  RecordReader reader(file, call::kSize);
  const uint8_t* record = nullptr;
  RecordReader::Result result;
  for (uint64_t place = first; (result = reader.next(&record)) == RecordReader::Result::kRecord; ++place) {
    Call c = readCall(record, zone, fileDate);
    dateCall(c, zone, fileDate, place >= survey.secondPass);
    if (!c.isCall || leftOut(c, settings) || (skipKnown && alreadyInTable(c, table))) continue;
    addCall(c, settings, table);
    ++outcome.merged;
  }
  return result == RecordReader::Result::kEnd;
}

// The merge over LASTCALL.BBS opened as `file`.
LastCallMerge mergeCallsOf(ReadFile& file, const Settings& settings, const TimeZoneRule& zone,
                           const LocalDateTime& fileDate, bool historyMissing, RankTable& table) {
  LastCallMerge done;
  CallSurvey survey;
  const bool surveyed = surveyCalls(file, zone, fileDate, table, done, survey);
  if (!surveyed) {
    done.readFault = true;
    return done;
  }
  // No history yet: every call of the file is taken. Later, the BBS has
  // appended the calls since the newest one the table holds; every call is
  // dated by the file, so one whose calls run past a midnight gives only its
  // last one, lest older calls come back under a later date.
  uint64_t first = 0;
  if (!historyMissing) first = done.spansDays ? survey.lastCall : survey.known;
  if (first >= done.records) return done;
  if (!file.seek(first * call::kSize) ||
      !mergeRecords(file, settings, zone, fileDate, first, survey, !historyMissing, table, done)) {
    done.readFault = true;
  }
  return done;
}

}  // namespace

bool mergeLastCallers(Platform& platform, const Settings& settings, std::string_view lastCallPath,
                      const TimeZoneRule& zone, const LocalDateTime& fileDate, bool historyMissing, RankTable& table,
                      LastCallMerge* outcome) {
  const std::unique_ptr<ReadFile> file = platform.openRead(lastCallPath, nullptr);
  if (!file) return false;
  const LastCallMerge done = mergeCallsOf(*file, settings, zone, fileDate, historyMissing, table);
  if (outcome) *outcome = done;
  return true;
}

LastCallsTaken takeLastCalls(Platform& platform, const Settings& settings, const BbsPaths& paths,
                             const TimeZoneRule& zone, RankTable& table) {
  LastCallsTaken taken;
  taken.load = loadHistory(platform, table, &taken.found);
  if (taken.load == HistoryLoad::kFailed) taken.faultFailure = platform.lastFailure();
  // LASTCALL.BBS keeps only the times of day: the calls take the date of the
  // file opened here, whatever stood at its path before.
  const std::unique_ptr<ReadFile> file = platform.openRead(paths.lastCallPath.view(), nullptr);
  FileStatus status;
  if (!file || !file->status(&status)) {
    taken.callsFailure = platform.lastFailure();
    return taken;
  }
  taken.callsRead = true;
  taken.callsStatus = status;
  // A history that cannot be read is not merged into; the file is still read
  // through, as a first run reads it, for a fault of its own.
  RankTable unread{};
  RankTable& into = taken.load == HistoryLoad::kFailed ? unread : table;
  taken.merge = mergeCallsOf(*file, settings, zone, status.modified, taken.load != HistoryLoad::kLoaded, into);
  return taken;
}

bool saveHistory(Platform& platform, const RankTable& table) {
  uint8_t bytes[stored::kFileSize];
  encodeTable(table, bytes);

  // A save that fails or is cut short leaves the old file whole; the new one
  // is on the disk before its name is, and its name once the save succeeds.
  ReplacementFile file(platform, kHistoryFileName, ReplacementFile::Kind::kBinary);
  if (!file.created()) return false;
  file.file().write(std::string_view(reinterpret_cast<const char*>(bytes), sizeof(bytes)));
  return file.closeContents(true) && file.install() && platform.syncDirectoryOf(kHistoryFileName);
}

bool updateHistory(Platform& platform, Console& console, const BbsPaths& paths, const RankTable& table,
                   LastCallsTaken& taken) {
  if (taken.load == HistoryLoad::kFailed) {
    // Months of history that nothing can rebuild: never overwrite it.
    taken.fault = HistoryFault::kUnreadable;
    return false;
  }
  // A LASTCALL.BBS that cannot be opened and one without a status are
  // reported alike; the history then stays as loaded.
  if (!taken.callsRead) {
    console.writeWarning(std::string("\n\xFE KELNO - Cannot access ").append(paths.lastCallPath.view()),
                         taken.callsFailure);
    console.writeWarning("\n\xFE KELNO - Writing default last ten callers file");
  }
  // Rewriting the same bytes would only cost the syncs that keep the file
  // safe, and most runs between two calls find no new one.
  taken.kept = taken.load == HistoryLoad::kLoaded && historyHolds(taken.found, table);
  if (taken.kept) {
    platform.keepFile(kHistoryFileName);
  } else if (!saveHistory(platform, table)) {
    taken.fault = HistoryFault::kUnsaved;
    taken.faultFailure = platform.lastFailure();
    // A directory that lets no file be made or renamed in it is the thing to
    // mend, not the file.
    const std::string directory = platform.directoryWriteFault(kHistoryFileName);
    if (!directory.empty()) taken.faultCause = historyDirectoryCause(directory);
    return false;
  }
  return taken.callsRead;
}

void abortHistoryFault(Console& console, const LastCallsTaken& taken) {
  std::string message("\n\a\xFE KELNO abort - cannot ");
  message.append(taken.fault == HistoryFault::kUnreadable ? "read" : "write").append(" kelno.dat");
  if (taken.faultCause.empty()) {
    console.writeFault(message, taken.faultFailure);
  } else {
    console.writeFaultCausedBy(message, taken.faultCause);
  }
  throw RunAbort{ExitCode::kConfigFault};
}

}  // namespace kelno
