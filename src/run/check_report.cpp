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
#include "platform/log_line.h"
#include "platform/shown_text.h"
#include "rank/list_kind.h"
#include "run/board_run.h"
#include "run/run_locks.h"
#include "run/web_files.h"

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

// The role is more than a printed word: stateText compares it with "config" and fileLine with
// "users", so a changed word in the table or in roleOf must be changed there too.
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
    {kWebJsonName, {"web", 0}},
    {kWebPageName, {"web", 0}},
};

// The order of the tests decides. The configuration file comes first and by its whole path, so one
// that happens to be named USERS.BBS is still "config" when read. The known names come next
// whatever the use, which makes kelno.dat "history" both read and written. What is left is a
// bulletin if it is written.
FileRole roleOf(std::string_view path, Use use, std::string_view configFileName) {
  if (use == Use::kRead && path == configFileName) return {"config", 0};
  // The directory part includes its closing separator, so what remains is the bare name:
  // C:\RA\USERS.BBS leaves USERS.BBS.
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

// The separators of a host path: a DOS path's backslash never stays in a name.
constexpr const char* kHostSeparators = "/\\";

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
  // The size is made positive before dividing, so that neither the hours nor the remainder carries
  // a sign; the direction is taken from the argument at the end.
  const int64_t size = secondsWest < 0 ? -secondsWest : secondsWest;
  char text[48];
  if (size % 3600 == 0) {
    std::snprintf(text, sizeof(text), "%lld hour%s", static_cast<long long>(size / 3600), size == 3600 ? "" : "s");
  } else {
    // 19800 seconds leave 1800 after whole hours and give "5:30 hours"; seconds beyond a whole
    // minute are dropped.
    std::snprintf(text, sizeof(text), "%lld:%02lld hours", static_cast<long long>(size / 3600),
                  static_cast<long long>(size % 3600 / 60));
  }
  return std::string(text) + (secondsWest > 0 ? " west of UTC" : " east of UTC");
}

// "+0", "-5", "+5:30".
std::string signedOffset(int64_t secondsEast) {
  // The sign is printed from the argument and not from the quotient: -1800 has 0 whole hours, and
  // dividing it as it stands would lose the minus that "-0:30" needs.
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
  // The advised form holds whole hours only, so an offset such as 19800 (5:30 east), or one beyond
  // 24 hours either way, gets the general advice.
  if (secondsEast % 3600 != 0 || secondsEast > 24 * 3600 || secondsEast < -24 * 3600) {
    return "set TZ to the nearest whole hours west of UTC (the program's rule takes no minutes)";
  }
  // The sign turns because the rule counts west: 3600 seconds east gives UTC-1, and -18000 gives
  // UTC5.
  return "set TZ=UTC" + std::to_string(-secondsEast / 3600) +
         ", or the host's zone with its summer name (EST5EDT, CET-1CEST)";
}

// The zones of the host's own form (the tz database's names) that have one
// in the program's: three letters, the hours west, the summer's name.
struct ZoneForm {
  std::string_view host;
  std::string_view kelno;
};

// clang-format off
constexpr ZoneForm kZoneForms[] = {
    {"UTC", "GMT0"}, {"Etc/UTC", "GMT0"}, {"GMT", "GMT0"}, {"Etc/GMT", "GMT0"}, {"Universal", "GMT0"},
    {"Europe/London", "GMT0BST"}, {"Europe/Dublin", "GMT0IST"}, {"Europe/Lisbon", "WET0WEST"},
    {"Europe/Berlin", "CET-1CEST"}, {"Europe/Vienna", "CET-1CEST"}, {"Europe/Zurich", "CET-1CEST"},
    {"Europe/Paris", "CET-1CEST"}, {"Europe/Brussels", "CET-1CEST"}, {"Europe/Amsterdam", "CET-1CEST"},
    {"Europe/Luxembourg", "CET-1CEST"}, {"Europe/Madrid", "CET-1CEST"}, {"Europe/Rome", "CET-1CEST"},
    {"Europe/Copenhagen", "CET-1CEST"}, {"Europe/Oslo", "CET-1CEST"}, {"Europe/Stockholm", "CET-1CEST"},
    {"Europe/Prague", "CET-1CEST"}, {"Europe/Warsaw", "CET-1CEST"}, {"Europe/Budapest", "CET-1CEST"},
    {"Europe/Helsinki", "EET-2EEST"}, {"Europe/Athens", "EET-2EEST"}, {"Europe/Bucharest", "EET-2EEST"},
    {"Europe/Sofia", "EET-2EEST"}, {"Europe/Kiev", "EET-2EEST"}, {"Europe/Kyiv", "EET-2EEST"},
    {"Europe/Moscow", "MSK-3"}, {"Asia/Tokyo", "JST-9"}, {"Asia/Seoul", "KST-9"}, {"Asia/Shanghai", "CST-8"},
    {"Asia/Hong_Kong", "HKT-8"}, {"Asia/Singapore", "SGT-8"},
    {"America/New_York", "EST5EDT"}, {"US/Eastern", "EST5EDT"}, {"America/Detroit", "EST5EDT"},
    {"America/Toronto", "EST5EDT"}, {"America/Chicago", "CST6CDT"}, {"US/Central", "CST6CDT"},
    {"America/Winnipeg", "CST6CDT"}, {"America/Denver", "MST7MDT"}, {"US/Mountain", "MST7MDT"},
    {"America/Edmonton", "MST7MDT"}, {"America/Phoenix", "MST7"}, {"US/Arizona", "MST7"},
    {"America/Los_Angeles", "PST8PDT"}, {"US/Pacific", "PST8PDT"}, {"America/Vancouver", "PST8PDT"},
    {"Pacific/Honolulu", "HST10"}, {"US/Hawaii", "HST10"},
};
// clang-format on

// The program's form of a TZ given in the host's (a leading ':' as glibc
// takes it), or empty where the table has none.
std::string_view kelnoZoneForm(std::string_view tz) {
  if (tz.starts_with(':')) tz.remove_prefix(1);
  for (const ZoneForm& zone : kZoneForms) {
    if (zone.host == tz) return zone.kelno;
  }
  return {};
}

std::string driveText(char letter) { return std::string(1, letter).append(":"); }

// The letter goes in as it is given, which lets lowerCaseDriveWarnings build the lower-case names
// it looks for.
std::string driveVariable(char letter) { return std::string("KELNO_DRIVE_").append(1, letter); }

// A line of the report as it is shown and as a log line gives it: the
// program's own CP437 text turned into UTF-8, the host's text (a host path,
// an environment value, a reason) by the log's rule for host bytes.
class LineText {
 public:
  LineText() = default;
  LineText(std::string_view own) { this->own(own); }    // NOLINT: most lines are the program's own text
  LineText(const std::string& own) { this->own(own); }  // NOLINT
  LineText(const char* own) { this->own(own); }         // NOLINT
  LineText& own(std::string_view text) {
    shown_.append(text);
    logged_.append(ownLogText(text));
    return *this;
  }
  LineText& host(std::string_view text) {
    shown_.append(text);
    logged_.append(hostLogText(text));
    return *this;
  }
  const std::string& shown() const { return shown_; }
  const std::string& logged() const { return logged_; }

 private:
  std::string shown_;
  std::string logged_;
};

// One file of the report.
struct FileLine {
  std::string path;
  Use use;
  bool reached = true;
  bool kept = false;   // a write the run got to and left out: the file holds its bytes already
  uint64_t bytes = 0;  // of a write the run got to: what it wrote
};

class Report {
 public:
  // A report of the check, or (`forRun`) only the warnings, for a quiet run
  // after the run itself: the same lines, none of the rest looked up.
  Report(Platform& platform, bool quiet, const RunState& state, const ConfigWarnings& warnings,
         const std::vector<RunFile>& planned, bool forRun = false)
      : platform_(platform),
        quiet_(quiet || forRun),
        forRun_(forRun),
        state_(state),
        configWarnings_(warnings),
        planned_(planned) {
    currentDrive_ = static_cast<char>('A' + platform.currentDrive());
  }

  // The files' room is lacking: a list there would not be written (2), or
  // kelno.dat would not (1).
  std::optional<ExitCode> roomFault() const { return roomFault_; }

  void collect(const std::vector<FileLine>& files) {
    if (!forRun_) driveLines();
    lowerCaseDriveWarnings();
    timeZoneLine();
    hostClockWarning();
    for (const FileLine& file : files) fileLine(file);
    lastCallLines();
    totalsLines();
    // A run says itself that it did not read TIMELOG.BBS.
    if (!forRun_) hoursLines();
    monthPostersLines();
    historyReplaceWarning();
    if (!forRun_) {
      leftoverLines();
      freeSpaceLine();
      directoryRoomLines(files);
    }
    configWarnings();
    for (const ShortFile& file : state_.shortFiles) warning(shortFileText(file));
    sysopWarning();
    ownerWarning();
    // A run takes its locks itself, and says what it finds of them.
    if (!forRun_) {
      lockWarning();
      driveHints();
    }
    historyHint();
  }

  // The warnings as log lines, "warning: " left out; a run's log has the
  // hint about the history beside the configuration file among them.
  std::vector<std::string> runWarnings() const {
    std::vector<std::string> out;
    for (const LineText& line : warnings_) out.push_back(line.logged());
    if (historyHint_) out.push_back(historyHint_->logged());
    return out;
  }

  // The warnings and hints as log lines: "warning: ..." and "hint: ...".
  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    for (const LineText& line : warnings_) out.push_back("warning: " + line.logged());
    for (const LineText& line : hints_) out.push_back("hint: " + line.logged());
    return out;
  }

  // A run that keeps kelno.dat today fails at the next call when it could
  // not replace it: the code a board would end with as soon as a call comes.
  bool historyBlocked() const { return historyBlocked_; }

  std::string build(const std::vector<FileLine>& files, ExitCode& code) {
    collect(files);
    if (historyBlocked_ && (code == ExitCode::kDone || code == ExitCode::kBulletinFault)) code = ExitCode::kConfigFault;
    if (roomFault_ && (code == ExitCode::kDone || (code == ExitCode::kBulletinFault && *roomFault_ != code))) {
      code = *roomFault_;
    }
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
    std::string text = info_;
    for (const LineText& line : warnings_) text.append("warning: ").append(line.shown()).append("\n");
    for (const LineText& line : hints_) text.append("hint: ").append(line.shown()).append("\n");
    if (!quiet_) text.append(result);
    return text;
  }

 private:
  void info(const std::string& line) {
    if (!quiet_) info_.append(line).append("\n");
  }
  void warning(const LineText& line) { warnings_.push_back(line); }
  void hint(const LineText& line) {
    if (hintsGiven_.insert(line.shown()).second) hints_.push_back(line);
  }

  // Folding to upper case makes c: and C: one drive in the set.
  void useDrive(char letter) { usedDrives_.insert(static_cast<char>(foldAscii(static_cast<unsigned char>(letter)))); }

  void driveLines() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string variable = driveVariable(letter);
      const std::optional<std::string> set = platform_.environment(variable.c_str());
      const PathDescription root = platform_.describePath(driveText(letter) + "\\");
      // A drive without a host path is passed over silently unless its variable is set; otherwise
      // the list would name every unused letter.
      if (root.state == PathState::kNoHostPath) {
        if (set) info("drive " + driveText(letter) + " none (" + variable + " is empty)");
        continue;
      }
      // The variable is named as the source only when it has a value; a drive that has a host path
      // without one is shown as a default.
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
  // Where names have no case (Windows) the lower-case name is the capital
  // one, the very variable the map reads: nothing is ignored.
  void lowerCaseDriveWarnings() {
    if (platform_.environmentIgnoresCase()) return;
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
      warning(LineText("TZ ")
                  .host(quoted(*tz))
                  .own(" is not in the form KELNO reads (three letters, the hours west of UTC, an optional summer "
                       "name: EST5EDT, CET-1CEST, GMT0): the last callers' times are taken as 5 hours west of UTC "
                       "with daylight saving")
                  .own(zoneAdvice(*tz)));
    }
  }

  // The zone the host's TZ names, in the program's form: "; set TZ=CET-1CEST".
  static std::string zoneAdvice(std::string_view tz) {
    const std::string_view form = kelnoZoneForm(tz);
    return form.empty() ? std::string() : std::string("; set TZ=").append(form).append(", that zone in KELNO's form");
  }

  // A file the run writes anew: whether its directory lets it. Of kelno.dat
  // the directory is named as the history's.
  std::string replacedText(std::string_view path, const FileRole& role) {
    const std::string fault = role.role == "history" ? historyFault(path) : replaceFault(platform_, path);
    return fault.empty() ? ", replaced" : ", and it could not be replaced: " + fault;
  }

  // Why kelno.dat could not be replaced: its directory, named as the
  // history's, or the file's own flags.
  std::string historyFault(std::string_view path) {
    const std::string directory = directoryFault(platform_, path);
    return directory.empty() ? replaceFault(platform_, path) : historyDirectoryCause(directory);
  }

  // A file left as it is: kelno.dat, which the next call's run replaces.
  std::string keptText(std::string_view path, const FileRole& role) {
    if (role.role != "history") return {};
    const std::string fault = historyFault(path);
    return fault.empty() ? std::string() : ", and it could not be replaced: " + fault;
  }

  // kelno.dat left as it is, as it holds the calls: the next call's run
  // replaces it, and fails with 1 where its directory does not let it.
  void historyReplaceWarning() {
    if (!state_.lastTen || !state_.lastTen->kept) return;
    const std::string fault = historyFault(kHistoryFileName);
    if (fault.empty()) return;
    historyBlocked_ = true;
    warning(LineText("kelno.dat holds every call already, but it could not be replaced: ")
                .host(fault)
                .own(": the run of the next call ends with 1"));
  }

  // A file whose state this user cannot see: whether the run could write it.
  std::string unwritableText(std::string_view path) {
    const std::string fault = couldCreate(platform_, path) ? std::string() : directoryFault(platform_, path);
    return fault.empty() ? std::string() : ", and it could not be written: " + fault;
  }

  // Reached once couldCreate has said no. If directoryFault then has nothing to tell, the
  // directory itself is taken to be absent.
  std::string notCreatedText(std::string_view path) {
    const std::string fault = directoryFault(platform_, path);
    return fault.empty() ? "missing, and so is its directory" : "missing, and it could not be created: " + fault;
  }

  std::string stateText(const PathDescription& d, const FileRole& role, Use use, bool kept, std::string_view path) {
    if (use == Use::kWrite && namesDosDevice(path)) return std::string("could not be written: ") + kDosDeviceName;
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
          text.append(kept ? ", left as it is (it holds the new bytes already)" + keptText(path, role)
                           : replacedText(path, role));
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
    if (!forRun_) {
      std::string line = file.use == Use::kRead ? "read " : "write ";
      line.append(role.role).append(" ").append(file.path).append(" -> ");
      line.append(d.hostPath.empty() ? std::string("(none)") : d.hostPath).append(": ");
      line.append(stateText(d, role, file.use, file.kept, file.path));
      if (!file.reached) line.append(" (the run does not get to it)");
      info(line);
    }
    if (role.role == "users") olderUserFileWarning(file.path, d);
    if (d.ownedByAnother && foreignFile_.empty()) {
      foreignFile_ = d.hostPath;
      foreignOwner_ = d.owner;
    }
    if (!d.hostLookalike.empty() && !forRun_) {
      const std::optional<std::string> dos = dosFormOf(d.hostLookalike);
      LineText line;
      line.host(d.hostLookalike)
          .own(" exists on this host, but " + quoted(file.path) + " is taken as a DOS path, which leads to ")
          .host(d.hostPath.empty() ? std::string("no host path") : d.hostPath)
          .own(": name it by its drive letter and backslashes");
      if (dos) line.own(", as ").host(*dos);
      line.own(" (a drive stands for the host directory of its KELNO_DRIVE_<L>), or relative to the current directory");
      // The BBS's own files are found by RA: it is the one to mend.
      const std::string_view system = state_.paths.systemDir.view();
      if (dos && !system.empty() && startsWithIgnoreCase(file.path, system) && platform_.environment("RA")) {
        line.own("; the path comes from RA: set RA=")
            .host(dos->substr(0, dos->size() - (file.path.size() - system.size())));
      }
      hint(line);
    }
    if (d.state == PathState::kMissing && file.use == Use::kRead && !forRun_) {
      const std::size_t hints = hints_.size();
      doubledDirectoryHint(file.path, d);
      if (role.role == "setup" && d.hostLookalike.empty() && hints_.size() == hints) setupHint(file.path);
    }
  }

  // A host path as a DOS path, by the drive whose host directory holds it
  // (the deepest, where several do): "C:\kelno\KELNO.CFG". None when no
  // drive holds it.
  std::optional<std::string> dosFormOf(const std::string& host) {
    std::optional<std::string> best;
    std::size_t bestRoot = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const PathDescription root = platform_.describePath(driveText(letter) + "\\");
      if (root.state != PathState::kDirectory) continue;
      std::string prefix = root.hostPath;
      while (!prefix.empty() && std::string_view(kHostSeparators).find(prefix.back()) != std::string_view::npos) {
        prefix.pop_back();
      }
      if (!host.starts_with(prefix) || host.size() <= prefix.size() ||
          std::string_view(kHostSeparators).find(host[prefix.size()]) == std::string_view::npos) {
        continue;
      }
      if (best && prefix.size() <= bestRoot) continue;
      std::string dos = driveText(letter);
      for (const char c : std::string_view(host).substr(prefix.size())) {
        dos.push_back(std::string_view(kHostSeparators).find(c) != std::string_view::npos ? '\\' : c);
      }
      best = std::move(dos);
      bestRoot = prefix.size();
    }
    return best;
  }

  // A DOS path whose first directory the drive's host directory ends in
  // already (KELNO_DRIVE_C=/srv/bbs/RA with C:\RA\CONFIG.RA), when the
  // path without the doubled directory exists: the variable that would
  // work, and RA's, when the path is RA's.
  void doubledDirectoryHint(std::string_view path, const PathDescription& d) {
    const std::optional<DosPath> parsed = parseDosPath(path);
    if (!parsed || !parsed->rooted || parsed->components.size() < 2) return;
    const char letter = parsed->drive ? parsed->drive : currentDrive_;
    const std::string variable = driveVariable(letter);
    const std::optional<std::string> set = platform_.environment(variable.c_str());
    if (!set || set->empty()) return;
    const std::string& first = parsed->components[0];
    // The path, or RA's directory, without its first directory.
    const auto withoutFirst = [&](const DosPath& dos, bool directory) {
      std::string out = driveText(letter);
      for (std::size_t i = 1; i < dos.components.size(); ++i) out.append("\\").append(dos.components[i]);
      return directory ? out.append("\\") : out;
    };
    std::string root = platform_.describePath(driveText(letter) + "\\").hostPath;
    while (root.size() > 1 && std::string_view(kHostSeparators).find(root.back()) != std::string_view::npos) {
      root.pop_back();
    }
    const std::size_t cut = root.find_last_of(kHostSeparators);
    if (cut == std::string::npos || first.empty() || !equalIgnoreCase(root.substr(cut + 1), first)) return;
    const std::string shorter = withoutFirst(*parsed, false);
    const PathDescription there = platform_.describePath(shorter);
    if (there.state == PathState::kMissing || there.state == PathState::kNoHostPath) return;
    LineText line;
    line.host(d.hostPath).own(" is missing, but ").host(there.hostPath).own(" exists: " + variable + " (");
    line.host(*set).own(") ends in " + first + " already, and " + std::string(path) + " names it again: set ");
    line.own(variable + "=").host(root.substr(0, cut == 0 ? 1 : cut));
    // RA's own value would do as well, when the path is RA's.
    const std::string_view system = state_.paths.systemDir.view();
    const std::optional<DosPath> systemParsed = parseDosPath(system);
    if (platform_.environment("RA") && systemParsed && !systemParsed->components.empty() &&
        startsWithIgnoreCase(path, system) && equalIgnoreCase(systemParsed->components[0], first)) {
      line.own(", or RA=" + withoutFirst(*systemParsed, true));
    }
    hint(line);
  }

  // CONFIG.RA missing where RA leads (or, without RA, in the current
  // directory), in a directory that exists: RA is the one to set.
  void setupHint(std::string_view path) {
    const std::optional<std::string> ra = platform_.environment("RA");
    const std::string_view directory = dosDirectoryPart(path);
    const PathDescription there = platform_.describePath(directory.empty() ? std::string(".") : std::string(directory));
    if (there.state != PathState::kDirectory) return;
    if (!ra) {
      hint(LineText("RA is not set, so CONFIG.RA is looked for in the current directory (")
               .host(there.hostPath)
               .own("): set RA to the DOS path of the BBS's system directory, the one that holds CONFIG.RA"));
      return;
    }
    hint(LineText(std::string(path) + " is RA's (RA=")
             .host(*ra)
             .own("): set RA to the DOS path of the BBS's system directory, the one that holds CONFIG.RA"));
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
    if (merge.readFault) {
      // The run's own read error says it when the run got that far.
      if (!state_.lastTen) warning(path + " cannot be read to its end: a run ends with 5 before any list");
      return;
    }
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
              " holds calls of more than one day (a time of day more than an hour lower than the one before it): "
              "each call takes "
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
      warning(otherSizeText(log) + " (a later version's layout, which is not read): the Hours list is not written");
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
    // MESSAGES.RA is the check's to read, not a run's.
    if (forRun_) return;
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
    // The current directory, where kelno.dat lives, is searched in any case. The bulletin
    // directories join it only if the run got as far as the configuration, because planned_ holds
    // no written file before that.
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
    // A configured character that is no letter gives a number outside 1 to 26 ('1' gives -15) and
    // is not noted as a drive; 'd' gives 4 and is noted as D.
    if (drive >= 1 && drive <= 26) useDrive(static_cast<char>('A' + drive - 1));
    const std::optional<uint64_t> freeK = platform_.freeKilobytes(drive);
    char line[128];
    if (freeK) {
      std::snprintf(line, sizeof(line), "free space: drive %c: %llu K (%llu K needed)", letter,
                    static_cast<unsigned long long>(*freeK), static_cast<unsigned long long>(kMinFreeKilobytes));
    } else {
      // The letter is printed as the configuration gave it, not folded to upper case.
      std::snprintf(line, sizeof(line), "free space: drive %c: unknown (no such drive, or it cannot be asked)", letter);
    }
    info(line);
  }

  // What the run writes into each directory, against the room of that
  // directory's own file system (a mount of its own, not only the output
  // drive's root): each file takes whole blocks, 4 K as most disks keep
  // them. kelno.dat left as it is counts too: the next call's run writes it.
  void directoryRoomLines(const std::vector<FileLine>& files) {
    struct Room {
      std::string path;  // one file of the directory, to ask by
      uint64_t kilobytes = 0;
      bool history = false;
    };
    std::map<std::string, Room> rooms;  // by host directory
    std::vector<std::string> order;
    for (const FileLine& file : files) {
      if (file.use != Use::kWrite || !file.reached) continue;
      const PathDescription d = platform_.describePath(file.path);
      if (d.hostPath.empty()) continue;
      const std::size_t cut = d.hostPath.find_last_of(kHostSeparators);
      const std::string directory =
          cut == std::string::npos || cut == 0 ? d.hostPath.substr(0, cut + 1) : d.hostPath.substr(0, cut);
      const uint64_t bytes = file.kept ? d.size : file.bytes;
      const auto [room, added] = rooms.try_emplace(directory, Room{file.path});
      if (added) order.push_back(directory);
      room->second.kilobytes += (bytes + 4095) / 4096 * 4;
      if (roleOf(file.path, file.use, state_.configFileName.view()).role == "history") room->second.history = true;
    }
    for (const std::string& directory : order) {
      const Room& room = rooms[directory];
      const std::optional<uint64_t> freeK = platform_.freeKilobytesOf(room.path);
      char amounts[96];
      if (!freeK) {
        info("free space: " + directory + ": unknown (it cannot be asked)");
        continue;
      }
      std::snprintf(amounts, sizeof(amounts), ": %llu K (%llu K written there)",
                    static_cast<unsigned long long>(*freeK), static_cast<unsigned long long>(room.kilobytes));
      info("free space: " + directory + amounts);
      if (*freeK >= room.kilobytes) continue;
      std::snprintf(amounts, sizeof(amounts),
                    " has %llu K free, and the run writes %llu K there: ", static_cast<unsigned long long>(*freeK),
                    static_cast<unsigned long long>(room.kilobytes));
      warning(LineText().host(directory).own(amounts).own(
          room.history ? "kelno.dat would not be saved, and the run would end with 1"
                       : "its bulletins would not be written, and the run would end with 2"));
      const ExitCode fault = room.history ? ExitCode::kConfigFault : ExitCode::kBulletinFault;
      if (!roomFault_ || fault == ExitCode::kConfigFault) roomFault_ = fault;
    }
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
    LineText line("the run would run as root on files that another user owns (");
    line.host(foreignFile_).own("): run it as the owner of the BBS's files");
    if (!foreignOwner_.empty()) {
      line.own(" (sudo -u ").host(foreignOwner_).own(" kelno ..., or runuser -u ").host(foreignOwner_);
      line.own(" -- kelno ...)");
    }
    warning(line);
  }

  // The run's locks, which the check does not take: whether they can be had.
  void lockWarning() {
    std::vector<std::string> written;
    for (const RunFile& file : planned_) {
      if (file.written) written.push_back(file.path);
    }
    const LockResult probe = platform_.probeDirectoryLocks(written);
    if (probe.state == LockState::kUnavailable) warning(LineText("runs are not kept apart here: ").host(probe.reason));
    // The run may still have it within its wait: the code stays the check's.
    if (probe.state == LockState::kHeld) {
      char wait[96];
      std::snprintf(wait, sizeof(wait),
                    ": a run now would wait for it, up to %d s, and end with %d if it is still held",
                    kLockWaitMilliseconds / 1000, static_cast<int>(ExitCode::kTryLater));
      warning(LineText("another run holds the lock of ").host(probe.reason).own(wait));
    }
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
    LineText line;
    line.host(there.hostPath).own(" is beside the configuration file, but a run keeps its history in the current ");
    line.own("directory (").host(here.hostPath).own("): run it in ").host(directory).own(" (kelno -C ");
    line.host(directory).own(") to go on with that history");
    historyHint_ = line;
    if (!forRun_) hint(line);
  }

  void driveHints() {
    for (const char letter : usedDrives_) {
      if (letter < 'A' || letter > 'Z') continue;
      const PathDescription root = platform_.describePath(driveText(letter) + "\\");
      if (root.state == PathState::kNoHostPath) {
        hint("drive " + driveText(letter) + " is not mapped: set " + driveVariable(letter) +
             " to the host directory it stands for");
      } else if (root.state != PathState::kDirectory) {
        hint(LineText("drive " + driveText(letter) + " stands for ")
                 .host(root.hostPath)
                 .own(root.state == PathState::kMissing ? ", which does not exist" : ", which is not a directory")
                 .own(": every path on it is missing and its free space is unknown"));
      }
    }
  }

  Platform& platform_;
  bool quiet_;
  bool forRun_;
  const RunState& state_;
  const ConfigWarnings& configWarnings_;
  const std::vector<RunFile>& planned_;  // the files of the run's steps
  char currentDrive_ = 'C';
  std::set<char> usedDrives_;
  std::set<std::string> hintsGiven_;
  std::string foreignFile_;   // the first of the files another user owns
  std::string foreignOwner_;  // and its owner's name
  std::optional<LineText> historyHint_;
  bool historyBlocked_ = false;
  std::optional<ExitCode> roomFault_;
  std::string info_;
  std::vector<LineText> warnings_;
  std::vector<LineText> hints_;
};

// The files the run used, in the order it used them, then those of its
// steps it did not get to, in the order of the steps.
std::vector<FileLine> reportedFiles(const DryRunPlatform& dry, const std::vector<RunFile>& planned) {
  std::vector<FileLine> files;
  for (const DryRunPlatform::Touch& touch : dry.touches()) {
    files.push_back(FileLine{touch.path, touch.use, true, touch.kept, touch.bytes});
  }
  for (const RunFile& step : planned) {
    const Use use = step.written ? Use::kWrite : Use::kRead;
    const auto same = [&](const FileLine& file) { return file.path == step.path && file.use == use; };
    if (std::none_of(files.begin(), files.end(), same)) files.push_back(FileLine{step.path, use, false});
  }
  return files;
}

}  // namespace

ExitCode checkBoard(Platform& platform, Console& console, std::string_view configFileName,
                    const std::vector<std::string>& webDirectories) {
  std::string header(kBanner);
  header.append(" check of ").append(configFileName).append("\n");
  if (!console.quiet()) console.writeOutput(header);

  // The run's own messages go out as a quiet run prints them: only its
  // faults and warnings, each on a line of its own. A quiet check (a unit's
  // guard before its run) gives them, and its warnings and hints, as a quiet
  // run's log lines on standard error, and nothing on standard output.
  DryRunPlatform dry(platform);
  Console runConsole(dry, true, console.quiet());
  auto state = std::make_unique<RunState>();
  ConfigWarnings warnings;
  const ExitCode ran = runBoard(dry, runConsole, configFileName, *state, &warnings, webDirectories);

  const std::vector<RunFile> planned = plannedFiles(*state);
  DescribedOncePlatform described(platform);
  Report report(described, console.quiet(), *state, warnings, planned);
  ExitCode code = ran;
  const std::string text = report.build(reportedFiles(dry, planned), code);
  if (!console.quiet()) {
    console.writeOutput(text);
    return code;
  }
  for (const std::string& line : report.logLines()) platform.writeError("kelno: " + line + "\n");
  return code;
}

std::vector<std::string> boardWarnings(Platform& platform, const RunState& state, const ConfigWarnings& warnings) {
  // The files in the order a run uses them: CONFIG.RA first, then its steps'.
  std::vector<FileLine> files;
  if (state.stage >= RunStage::kConfigNamed) {
    files.push_back(FileLine{std::string(state.paths.systemDir.view()).append(kSetupFileName), Use::kRead});
  }
  const std::vector<RunFile> planned = plannedFiles(state);
  for (const RunFile& file : planned) {
    files.push_back(FileLine{file.path, file.written ? Use::kWrite : Use::kRead});
  }
  DescribedOncePlatform described(platform);
  Report report(described, true, state, warnings, planned, true);
  report.collect(files);
  return report.runWarnings();
}

void logBoardWarnings(Platform& platform, Console& console, const RunState& state, const ConfigWarnings& warnings,
                      std::vector<std::string>& said) {
  if (!console.logging()) return;
  std::vector<std::string> now = boardWarnings(platform, state, warnings);
  for (const std::string& text : now) {
    if (std::find(said.begin(), said.end(), text) != said.end()) continue;
    platform.writeError("kelno: warning: " + text + "\n");
  }
  said = std::move(now);
}

}  // namespace kelno
