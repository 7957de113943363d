#include "run/check_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bbsdata/bbs_paths.h"
#include "bbsdata/board_totals.h"
#include "bbsdata/history.h"
#include "bbsdata/month_posters.h"
#include "bbsdata/record_layouts.h"
#include "bbsdata/time_log.h"
#include "bbsdata/user_scan.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/dry_run_platform.h"
#include "platform/forwarding_platform.h"
#include "platform/local_time.h"
#include "platform/shown_text.h"
#include "rank/list_kind.h"
#include "run/board_run.h"
#include "run/run_locks.h"

namespace kelno {

namespace {

using Use = DryRunPlatform::Use;

// The report's platform: each path is described once, however many of the
// report's lines ask about it (a description of a plain file opens it).
class DescribedOncePlatform final : public ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  PathDescription describePath(std::string_view path) override {
    const auto [place, added] = described_.try_emplace(std::string(path));
    if (added) place->second = ForwardingPlatform::describePath(path);
    return place->second;
  }

 private:
  std::map<std::string, PathDescription, std::less<>> described_;
};

struct FileRole {
  std::string_view role;
  std::size_t recordSize = 0;  // 0: counted in bytes
};

// The BBS's files by name, and what their records are.
struct KnownFile {
  std::string_view name;
  FileRole role;
};

constexpr KnownFile kKnownFiles[] = {
    {kSetupFileName, {"setup", 0}},
    {kUsersFileName, {"users", user_record::kSize}},
    {kFileAreasFileName, {"areas", area_record::kSize}},
    {kLastCallFileName, {"callers", lastcall_record::kSize}},
    {kHistoryFileName, {"history", history_record::kSize}},
    {kSysInfoFileName, {"sysinfo", sysinfo_record::kSize}},
    {kTimeLogFileName, {"timelog", 0}},
    {kMessageInfoFileName, {"msginfo", msginfo_record::kSize}},
    {kMessageHeadersFileName, {"msghdr", msghdr_record::kSize}},
};

FileRole roleOf(std::string_view path, Use use, std::string_view configFileName) {
  if (use == Use::kRead && path == configFileName) return {"config", 0};
  const std::string_view name = path.substr(dosDirectoryPart(path).size());
  for (const KnownFile& known : kKnownFiles) {
    if (equalIgnoreCase(name, known.name)) return known.role;
  }
  if (use == Use::kRead && startsWithIgnoreCase(name, "fdb") && endsWithIgnoreCase(name, ".hdr")) {
    return {"header", file_header_record::kSize};
  }
  return {use == Use::kWrite ? "bulletin" : "file", 0};
}

std::string number(uint64_t n) { return std::to_string(n); }

// The drive a DOS path is on: its own letter, the current drive for a
// rooted path, none for a path from the current directory.
std::optional<char> driveOf(std::string_view path, char currentDrive) {
  const std::optional<DosPath> parsed = parseDosPath(path);
  if (!parsed) return std::nullopt;
  if (parsed->drive) return parsed->drive;
  if (parsed->rooted) return currentDrive;
  return std::nullopt;
}

// "5 hours west of UTC", "1 hour east of UTC", "5:30 hours east of UTC", "at UTC".
std::string offsetFromUtc(int64_t secondsWest) {
  if (secondsWest == 0) return "at UTC";
  const int64_t size = secondsWest < 0 ? -secondsWest : secondsWest;
  char text[48];
  if (size % 3600 == 0) {
    std::snprintf(text, sizeof(text), "%lld hour%s", static_cast<long long>(size / 3600), size == 3600 ? "" : "s");
  } else {
    std::snprintf(text, sizeof(text), "%lld:%02lld hours", static_cast<long long>(size / 3600),
                  static_cast<long long>(size % 3600 / 60));
  }
  return std::string(text) + (secondsWest > 0 ? " west of UTC" : " east of UTC");
}

// "+0", "-5", "+5:30".
std::string signedOffset(int64_t secondsEast) {
  const int64_t size = secondsEast < 0 ? -secondsEast : secondsEast;
  char text[32];
  if (size % 3600 == 0) {
    std::snprintf(text, sizeof(text), "%c%lld", secondsEast < 0 ? '-' : '+', static_cast<long long>(size / 3600));
  } else {
    std::snprintf(text, sizeof(text), "%c%lld:%02lld", secondsEast < 0 ? '-' : '+', static_cast<long long>(size / 3600),
                  static_cast<long long>(size % 3600 / 60));
  }
  return text;
}

// The TZ that gives the host's offset of now in the program's form, which
// counts hours west: GMT0 at UTC, UTC-1 at UTC+1. A host keeping summer time
// wants its zone with a summer name (EST5EDT, CET-1CEST) instead.
std::string timeZoneAdvice(int64_t secondsEast) {
  if (secondsEast == 0) return "set TZ=GMT0";
  if (secondsEast % 3600 != 0 || secondsEast > 24 * 3600 || secondsEast < -24 * 3600) {
    return "set TZ to the nearest whole hours west of UTC (the program's rule takes no minutes)";
  }
  return "set TZ=UTC" + std::to_string(-secondsEast / 3600) +
         ", or the host's zone with its summer name (EST5EDT, CET-1CEST)";
}

std::string driveText(char letter) { return std::string(1, letter).append(":"); }

std::string driveVariable(char letter) { return std::string("KELNO_DRIVE_").append(1, letter); }

// One file of the report.
struct FileLine {
  std::string path;
  Use use;
  bool reached = true;
  bool kept = false;  // a write the run got to and left out: the file holds its bytes already
};

class Report {
 public:
  Report(Platform& platform, bool quiet, const RunState& state, const ConfigWarnings& warnings,
         const std::vector<RunFile>& planned)
      : platform_(platform), quiet_(quiet), state_(state), configWarnings_(warnings), planned_(planned) {
    currentDrive_ = static_cast<char>('A' + platform.currentDrive());
  }

  std::string build(const std::vector<FileLine>& files, ExitCode code) {
    driveLines();
    lowerCaseDriveWarnings();
    timeZoneLine();
    hostClockWarning();
    for (const FileLine& file : files) fileLine(file);
    lastCallLines();
    totalsLines();
    hoursLines();
    monthPostersLines();
    leftoverLines();
    freeSpaceLine();
    configWarnings();
    sysopWarning();
    ownerWarning();
    lockWarning();
    driveHints();
    historyHint();
    char result[96];
    if (code == ExitCode::kDone) {
      std::snprintf(result, sizeof(result), "result: 0, a run would succeed\n");
    } else if (code == ExitCode::kBulletinFault) {
      std::snprintf(result, sizeof(result),
                    "result: 2, a run would end, but a list's bulletins would not be written\n");
    } else {
      std::snprintf(result, sizeof(result), "result: %d, the code a run would end with (see the messages above)\n",
                    static_cast<int>(code));
    }
    const std::string resultLine = quiet_ ? std::string() : std::string(result);
    return info_ + warnings_ + hints_ + resultLine;
  }

 private:
  void info(const std::string& line) {
    if (!quiet_) info_.append(line).append("\n");
  }
  void warning(const std::string& line) { warnings_.append("warning: ").append(line).append("\n"); }
  void hint(const std::string& line) {
    if (hintsGiven_.insert(line).second) hints_.append("hint: ").append(line).append("\n");
  }

  void useDrive(char letter) { usedDrives_.insert(static_cast<char>(foldAscii(static_cast<unsigned char>(letter)))); }

  void driveLines() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string variable = driveVariable(letter);
      const std::optional<std::string> set = platform_.environment(variable.c_str());
      const PathDescription root = platform_.describePath(driveText(letter) + "\\");
      if (root.state == PathState::kNoHostPath) {
        if (set) info("drive " + driveText(letter) + " none (" + variable + " is empty)");
        continue;
      }
      std::string line = "drive " + driveText(letter) + " " + root.hostPath + " (" +
                         (set && !set->empty() ? variable : std::string("default")) + ")";
      if (root.state == PathState::kMissing) {
        line.append(", missing");
      } else if (root.state != PathState::kDirectory) {
        line.append(", not a directory");
      }
      info(line);
    }
    info("current drive: " + driveText(currentDrive_));
  }

  // The drive variables take a capital letter; a lower-case one is not read.
  void lowerCaseDriveWarnings() {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      const std::string variable = driveVariable(letter);
      if (!platform_.environment(variable.c_str())) continue;
      warning(variable + " is ignored: the drive variables are named with a capital letter (" +
              driveVariable(static_cast<char>(letter - 'a' + 'A')) + ")");
    }
  }

  // The dates of the calls and today come from the host's zone, the time
  // stamps from the program's rule: a host that never sets TZ has them apart.
  void hostClockWarning() {
    const HostClock clock = platform_.hostClock();
    if (clock.utcSeconds <= 0 || clock.utcSeconds > int64_t{UINT32_MAX}) return;
    const TimeZoneSetting& tz = state_.timeZone;
    if (tz.text && !tz.valid) return;  // its own warning says what is taken instead
    const LocalDateTime local = secondsToLocal(tz.rule, static_cast<uint32_t>(clock.utcSeconds));
    const int64_t ruleEast = daysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600 +
                             local.minute * 60 + local.second - clock.utcSeconds;
    const int64_t apart = ruleEast - clock.secondsEast;
    if (apart >= -60 && apart <= 60) return;
    warning("the program's time rule is " + offsetFromUtc(-ruleEast) + ", the host's clock is at UTC" +
            signedOffset(clock.secondsEast) + ": " + timeZoneAdvice(clock.secondsEast));
  }

  void timeZoneLine() {
    const std::optional<std::string>& tz = state_.timeZone.text;
    if (!tz) {
      info("time zone: TZ not set, 5 hours west of UTC with daylight saving");
      return;
    }
    info("time zone: TZ " + quoted(*tz));
    if (!state_.timeZone.valid) {
      warning("TZ " + quoted(*tz) +
              " is not in the form KELNO reads (three letters, the hours west of UTC, an optional summer name: "
              "EST5EDT, CET-1CEST, GMT0): the last callers' times are taken as 5 hours west of UTC with daylight "
              "saving");
    }
  }

  // A file the run writes anew: whether its directory lets it.
  std::string replacedText(std::string_view path) {
    const std::string fault = directoryFault(platform_, path);
    return fault.empty() ? ", replaced" : ", and it could not be replaced: " + fault;
  }

  // A file whose state this user cannot see: whether the run could write it.
  std::string unwritableText(std::string_view path) {
    const std::string fault = couldCreate(platform_, path) ? std::string() : directoryFault(platform_, path);
    return fault.empty() ? std::string() : ", and it could not be written: " + fault;
  }

  std::string notCreatedText(std::string_view path) {
    const std::string fault = directoryFault(platform_, path);
    return fault.empty() ? "missing, and so is its directory" : "missing, and it could not be created: " + fault;
  }

  std::string stateText(const PathDescription& d, const FileRole& role, Use use, bool kept, std::string_view path) {
    switch (d.state) {
      case PathState::kRegular: {
        std::string text = "found, ";
        if (role.recordSize == 0) {
          text.append(number(d.size)).append(" bytes");
        } else {
          const uint64_t records = d.size / role.recordSize;
          text.append(number(records)).append(records == 1 ? " record" : " records");
          if (const uint64_t rest = d.size % role.recordSize) {
            text.append(" and ").append(number(rest)).append(" bytes of a partial one, which is not read");
          }
        }
        if (use == Use::kRead && role.role == "config" && configWarnings_.readAsUtf8) text.append(", read as UTF-8");
        if (use == Use::kWrite)
          text.append(kept ? ", left as it is (it holds the new bytes already)" : replacedText(path));
        return text;
      }
      case PathState::kDirectory:
        return "not a regular file (a directory)";
      case PathState::kOther:
        return "not a regular file";
      case PathState::kMissing:
        if (use == Use::kRead) return "missing";
        return couldCreate(platform_, path) ? "missing, would be created" : notCreatedText(path);
      case PathState::kUnreadable:
        return use == Use::kWrite ? "unreadable" + unwritableText(path) : "unreadable";
      case PathState::kNoHostPath:
        break;
    }
    const std::optional<char> drive = driveOf(path, currentDrive_);
    if (!parseDosPath(path) || !drive) return "no host path (not a DOS path)";
    return "no host path (drive " + driveText(*drive) + " is not mapped)";
  }

  void fileLine(const FileLine& file) {
    const FileRole role = roleOf(file.path, file.use, state_.configFileName.view());
    const PathDescription d = platform_.describePath(file.path);
    if (const std::optional<char> drive = driveOf(file.path, currentDrive_)) useDrive(*drive);
    std::string line = file.use == Use::kRead ? "read " : "write ";
    line.append(role.role).append(" ").append(file.path).append(" -> ");
    line.append(d.hostPath.empty() ? std::string("(none)") : d.hostPath).append(": ");
    line.append(stateText(d, role, file.use, file.kept, file.path));
    if (!file.reached) line.append(" (the run does not get to it)");
    info(line);
    if (role.role == "users") olderUserFileWarning(file.path, d);
    if (d.ownedByAnother && foreignFile_.empty()) foreignFile_ = d.hostPath;
    if (!d.hostLookalike.empty()) {
      hint(d.hostLookalike + " exists on this host, but " + quoted(file.path) +
           " is taken as a DOS path, which leads to " +
           (d.hostPath.empty() ? std::string("no host path") : d.hostPath) +
           ": name it by its drive letter and backslashes (a drive stands for the host directory of its "
           "KELNO_DRIVE_<L>), or relative to the current directory");
    }
  }

  // What the history steps would take from LASTCALL.BBS now.
  void lastCallLines() {
    const Settings& settings = state_.settings;
    if (state_.stage < RunStage::kConfigRead || !enabledListFedBy(settings.listEnabled, ValueSource::kLastCallers)) {
      return;
    }
    const std::string path(state_.paths.lastCallPath.view());
    const PathDescription d = platform_.describePath(path);
    if (d.state != PathState::kRegular) return;
    if (d.size % lastcall_record::kSize != 0) {
      warning(path + " is " + number(d.size) +
              " bytes, not a whole number of 118-byte records: it may be another program's file of that name; "
              "its whole records are read as calls");
    }
    // What the run's own steps took, or, for a run that did not get to
    // them, the same steps on a table of the report's own.
    LastCallsTaken taken;
    if (state_.lastTen) {
      taken = *state_.lastTen;
    } else {
      RankTable table{};
      taken = takeLastCalls(platform_, settings, state_.paths, state_.timeZone.rule, table);
    }
    if (taken.load == HistoryLoad::kFailed || !taken.callsRead) return;
    const LastCallMerge& merge = taken.merge;
    std::string line = "LASTCALL.BBS: " + number(merge.merged) + (merge.merged == 1 ? " call" : " calls");
    if (taken.load == HistoryLoad::kMissing) {
      line.append(", every call of the file (no kelno.dat yet)");
    } else if (merge.spansDays) {
      line.append(" from its last record (it holds calls of more than one day)");
    } else {
      line.append(" since the newest in kelno.dat");
    }
    if (merge.skipped != 0) {
      line.append(", ").append(number(merge.skipped));
      line.append(merge.skipped == 1 ? " record skipped (its time is not HH:MM)"
                                     : " records skipped (their time is not HH:MM)");
    }
    info(line);
    if (merge.spansDays) {
      warning(path +
              " holds calls of more than one day (a time of day lower than the one before it): each call takes "
              "the date of the file, and a run that finds kelno.dat takes only its last call");
    }
  }

  // Why a file the later lists read gives nothing.
  std::string unreadText(const std::string& path) {
    const PathDescription d = platform_.describePath(path);
    switch (d.state) {
      case PathState::kMissing:
        return path + " is missing";
      case PathState::kDirectory:
      case PathState::kOther:
        return path + " is not a regular file";
      case PathState::kNoHostPath:
        return path + " has no host path";
      case PathState::kRegular:
      case PathState::kUnreadable:
        break;
    }
    return path + " cannot be opened";
  }

  // The Totals rows that show "-", each with why.
  void totalsLines() {
    if (state_.stage < RunStage::kScanned || !state_.settings.enabled(ListKind::kTotals)) return;
    const BoardTotals& totals = state_.totals;
    const std::pair<std::string_view, const BoardCount*> rows[] = {{"Users", &totals.users},
                                                                   {"Calls", &totals.calls},
                                                                   {"Calls today", &totals.callsToday},
                                                                   {"Messages", &totals.messages},
                                                                   {"Files", &totals.files}};
    for (const auto& [label, count] : rows) {
      const std::string shows = std::string("Totals' ") + std::string(label) + " row shows \"-\": ";
      if (count->state == CountState::kUnopened) warning(shows + unreadText(count->path));
      if (count->state == CountState::kShort) warning(shows + count->path + " is shorter than its one record");
    }
  }

  // A TIMELOG.BBS that the Hours list does not read.
  void hoursLines() {
    if (state_.stage < RunStage::kScanned || !state_.settings.enabled(ListKind::kHours)) return;
    const TimeLog& log = state_.timeLog;
    if (log.state == TimeLogState::kUnopened) {
      warning(unreadText(log.path) + ": the Hours list is not written");
    } else if (log.state == TimeLogState::kOtherSize) {
      warning(
          log.path + " is " + number(log.size) + " bytes, not the " + number(timelog_record::kSize) +
          " of BBS versions 2.0x-2.5x (a later version's layout, which is not read): the Hours list is not written");
    }
  }

  // What the PostersMonth list counted, and what it cannot.
  void monthPostersLines() {
    if (state_.stage < RunStage::kConfigRead || !state_.settings.enabled(ListKind::kPostersMonth)) return;
    if (state_.monthPosts) {
      const MonthPosts& posts = *state_.monthPosts;
      if (posts.baseFound) {
        info("MSGHDR.BBS: " + number(posts.counted) + (posts.counted == 1 ? " message" : " messages") +
             " of this month counted, of " + number(posts.headers));
      } else {
        warning("the Hudson message base is missing (" + unreadText(posts.path) +
                "): the PostersMonth list shows Nobody");
      }
    }
    const std::optional<uint64_t> jam = countJamAreas(platform_, state_.paths);
    if (jam && *jam != 0) {
      warning(systemFilePath(state_.paths, kMessageAreasFileName) + " names " + number(*jam) +
              (*jam == 1 ? " JAM area" : " JAM areas") +
              ": only the Hudson base is read, so the PostersMonth list does not count their messages");
    }
  }

  // Why the user scan refuses a file of 1.x.
  void olderUserFileWarning(const std::string& path, const PathDescription& d) {
    if (d.state != PathState::kRegular || !isOlderUserFile(d.size, state_.paths.setupVersion)) return;
    warning(path + " is of an older BBS version with " + number(old_user_record::kSize) +
            "-byte records: KELNO reads the " + number(user_record::kSize) +
            "-byte user records of version 2.0 and later");
  }

  // What runs ended by force left beside kelno.dat and in the bulletin
  // directories, which the next run removes once it holds their locks.
  void leftoverLines() {
    std::vector<std::string> places{std::string(kHistoryFileName)};
    for (const RunFile& file : planned_) {
      if (file.written) places.push_back(file.path);
    }
    for (const std::string& leftover : leftoversInDirectoriesOf(platform_, places)) {
      info("leftover " + leftover + " -> " + platform_.describePath(leftover).hostPath +
           ": a temporary file of a run that was stopped, removed by the next run");
    }
  }

  void freeSpaceLine() {
    if (state_.stage < RunStage::kConfigRead) return;
    const char letter = state_.settings.outputDrive;
    const int drive = outputDriveNumber(state_.settings);
    if (drive >= 1 && drive <= 26) useDrive(static_cast<char>('A' + drive - 1));
    const std::optional<uint64_t> freeK = platform_.freeKilobytes(drive);
    char line[128];
    if (freeK) {
      std::snprintf(line, sizeof(line), "free space: drive %c: %llu K (%llu K needed)", letter,
                    static_cast<unsigned long long>(*freeK), static_cast<unsigned long long>(kMinFreeKilobytes));
    } else {
      std::snprintf(line, sizeof(line), "free space: drive %c: unknown (no such drive, or it cannot be asked)", letter);
    }
    info(line);
  }

  void configWarnings() {
    for (const std::string& line : configWarnings_.lines(state_.configFileName.view())) warning(line);
  }

  void sysopWarning() {
    const Settings& settings = state_.settings;
    if (state_.stage < RunStage::kConfigRead || !settings.sysopGiven) return;
    const std::string_view sysop = settings.sysopName.view();
    // What the run's scan saw; a scan that ended the run saw nothing to tell.
    std::optional<SysopSeen> seen = state_.sysopSeen;
    if (!seen && state_.stage < RunStage::kSpaceChecked) seen = findSysop(platform_, settings, state_.paths);
    if (!seen || seen->name) return;
    // A name that ends in a blank has its own note; without the blank it may match.
    if (withoutTrailingSpace(sysop).size() < sysop.size() && seen->trimmedName) return;
    warning("Sysop " + quoted(sysop) + " matches no user of " + usersFilePath(state_.paths) +
            ": nobody is left out of the lists");
  }

  // Files a root run creates are root's, and a BBS user may not read them.
  void ownerWarning() {
    if (foreignFile_.empty()) return;
    warning("the run would run as root on files that another user owns (" + foreignFile_ +
            "): run it as the owner of the BBS's files");
  }

  // The run's locks, which the check does not take: whether they can be had.
  void lockWarning() {
    std::vector<std::string> written;
    for (const RunFile& file : planned_) {
      if (file.written) written.push_back(file.path);
    }
    const LockResult probe = platform_.probeDirectoryLocks(written);
    if (probe.state == LockState::kUnavailable) warning("runs are not kept apart here: " + probe.reason);
  }

  // A kelno.dat beside the configuration file while the run keeps its own in
  // the current directory: the run was likely meant to start there.
  void historyHint() {
    const std::string_view configDirectory = dosDirectoryPart(state_.configFileName.view());
    if (configDirectory.empty()) return;
    const PathDescription here = platform_.describePath(std::string(kHistoryFileName));
    const PathDescription there = platform_.describePath(std::string(configDirectory) + std::string(kHistoryFileName));
    if (there.state != PathState::kRegular || there.hostPath == here.hostPath) return;
    // The host path ends in a separator (the host's own) and the name found
    // for kelno.dat, which differs from it at most in letter case.
    const std::string directory = there.hostPath.substr(0, there.hostPath.size() - kHistoryFileName.size() - 1);
    hint(there.hostPath + " is beside the configuration file, but a run keeps its history in the current directory (" +
         here.hostPath + "): run it in " + directory + " (kelno -C " + directory + ") to go on with that history");
  }

  void driveHints() {
    for (const char letter : usedDrives_) {
      if (letter < 'A' || letter > 'Z') continue;
      const PathDescription root = platform_.describePath(driveText(letter) + "\\");
      if (root.state == PathState::kNoHostPath) {
        hint("drive " + driveText(letter) + " is not mapped: set " + driveVariable(letter) +
             " to the host directory it stands for");
      } else if (root.state != PathState::kDirectory) {
        hint("drive " + driveText(letter) + " stands for " + root.hostPath +
             (root.state == PathState::kMissing ? ", which does not exist" : ", which is not a directory") +
             ": every path on it is missing and its free space is unknown");
      }
    }
  }

  Platform& platform_;
  bool quiet_;
  const RunState& state_;
  const ConfigWarnings& configWarnings_;
  const std::vector<RunFile>& planned_;  // the files of the run's steps
  char currentDrive_ = 'C';
  std::set<char> usedDrives_;
  std::set<std::string> hintsGiven_;
  std::string foreignFile_;  // the first of the files another user owns
  std::string info_;
  std::string warnings_;
  std::string hints_;
};

// The files the run used, in the order it used them, then those of its
// steps it did not get to, in the order of the steps.
std::vector<FileLine> reportedFiles(const DryRunPlatform& dry, const std::vector<RunFile>& planned) {
  std::vector<FileLine> files;
  for (const DryRunPlatform::Touch& touch : dry.touches()) {
    files.push_back(FileLine{touch.path, touch.use, true, touch.kept});
  }
  for (const RunFile& step : planned) {
    const Use use = step.written ? Use::kWrite : Use::kRead;
    const auto same = [&](const FileLine& file) { return file.path == step.path && file.use == use; };
    if (std::none_of(files.begin(), files.end(), same)) files.push_back(FileLine{step.path, use, false});
  }
  return files;
}

}  // namespace

ExitCode checkBoard(Platform& platform, Console& console, std::string_view configFileName) {
  std::string header(kBanner);
  header.append(" check of ").append(configFileName).append("\n");
  if (!console.quiet()) console.writeOutput(header);

  // The run's own messages go out as a quiet run prints them: only its
  // faults and warnings, each on a line of its own.
  DryRunPlatform dry(platform);
  Console runConsole(dry, true);
  auto state = std::make_unique<RunState>();
  ConfigWarnings warnings;
  const ExitCode code = runBoard(dry, runConsole, configFileName, *state, &warnings);

  const std::vector<RunFile> planned = plannedFiles(*state);
  DescribedOncePlatform described(platform);
  Report report(described, console.quiet(), *state, warnings, planned);
  console.writeOutput(report.build(reportedFiles(dry, planned), code));
  return code;
}

}  // namespace kelno
