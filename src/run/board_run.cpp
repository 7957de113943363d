#include "run/board_run.h"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "bbsdata/bbs_setup.h"
#include "bbsdata/file_scan.h"
#include "config/config_file.h"
#include "platform/ascii.h"
#include "run/run_locks.h"

namespace kelno {

namespace {

// What the steps of one run share.
struct BoardRun {
  Platform& platform;
  Console& console;
  std::string_view configFileName;  // as given, before it is taken into the state
  RunState& state;
  ConfigWarnings* warnings;
  bool allWritten = true;     // every list's bulletins were written
  bool unlockedSaid = false;  // a quiet run has said that runs are not kept apart
};

// A quiet run (cron's, where overlaps happen unseen) says once that a lock
// could not be had; a run on the screen goes on as it always has.
void sayUnlocked(BoardRun& run, const std::string& reason) {
  if (reason.empty() || run.unlockedSaid || !run.console.quiet()) return;
  run.console.printWarning("\n\xFE KELNO - runs are not kept apart here: %s", reason.c_str());
  run.unlockedSaid = true;
}

// One path in each bulletin directory the enabled lists write into.
std::vector<std::string> bulletinPaths(const RunState& state) {
  std::vector<std::string> paths;
  for (const ListInfo& list : kLists) {
    const BulletinNames& names = state.bulletins[listIndex(list.kind)];
    if (state.settings.enabled(list.kind) && names.fit) paths.push_back(names.ansi);
  }
  for (const WebFileNames& web : state.webFiles) paths.push_back(web.json);
  return paths;
}

void startRun(BoardRun& run) {
  RunState& state = run.state;
  state.timeZone = readTimeZone(run.platform);
  state.settings.outputDrive = 0;
  run.console.clearScreen();
  run.console.writeProgress(kBanner);
  // Before anything is read: the history and the bulletins are one run's.
  sayUnlocked(run, lockHistoryDirectory(run.platform, run.console));
  if (!state.configFileName.assign(run.configFileName)) {
    abortRun(run.console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cfg file name longer than %zu characters\n",
             state.configFileName.kCapacity);
  }
  state.settings.currentDrive = static_cast<char>('A' + run.platform.currentDrive());
}

void readSetup(BoardRun& run) { readBbsSetup(run.platform, run.console, run.state.paths); }

void readConfig(BoardRun& run) {
  RunState& state = run.state;
  parseConfigFile(run.platform, run.console, state.configFileName.view(), state.paths.lastCallPathFits(),
                  state.settings, run.warnings);
  checkSetupFields(run.console, state.paths, state.settings);
  state.bulletins = bulletinsOfEnabledLists(state.paths, state.settings);
}

// Ends the run with kConfigFault unless the output drive has 4 K free. A
// letter that names no drive fails the check.
void checkFreeSpace(BoardRun& run) {
  const Settings& settings = run.state.settings;
  const std::optional<uint64_t> freeSpaceK = run.platform.freeKilobytes(outputDriveNumber(settings));
  if (!freeSpaceK || *freeSpaceK < kMinFreeKilobytes) {
    abortRun(run.console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - insufficient disk space drive %c",
             settings.outputDrive);
  }
}

// kelno.dat and LASTCALL.BBS, read with the scans: a read fault of
// LASTCALL.BBS ends the run as the scans' faults do, before any list is
// written. kelno.dat is saved at the LastTen list's turn.
void takeHistory(Platform& platform, Console& console, RunState& state, RankTable& table) {
  state.lastTen = takeLastCalls(platform, state.settings, state.paths, state.timeZone.rule, table);
  if (state.lastTen->merge.readFault) abortReadError(console, state.paths.lastCallPath.view());
}

void scanBoard(BoardRun& run) {
  RunState& state = run.state;
  const Settings& settings = state.settings;
  const bool totals = settings.enabled(ListKind::kTotals);
  UserScanExtras extras;
  extras.countUsers = totals;
  if (settings.enabled(ListKind::kNewUsers)) extras.newUsers = &tableOf(state.tables, ListKind::kNewUsers);
  SysopSeen sysop;
  scanUserFile(run.platform, run.console, settings, state.paths, state.tables, &sysop, &state.shortFiles,
               extras.countUsers || extras.newUsers ? &extras : nullptr);
  state.sysopSeen = sysop;
  if (totals) state.totals.users = BoardCount{CountState::kCounted, extras.users, usersFilePath(state.paths)};
  // The Totals list counts the files the Files list would; with that list
  // off, a missing FILES.RA or header file leaves the count unknown.
  FileCount files;
  files.softOpen = !settings.enabled(ListKind::kFiles);
  if (const ListInfo* list = enabledListFedBy(settings.listEnabled, ValueSource::kFileDownloads)) {
    scanFileAreas(run.platform, run.console, settings, state.paths, tableOf(state.tables, list->kind),
                  &state.shortFiles, state.webFiles.empty() ? nullptr : &state.areaNames, totals ? &files : nullptr);
  } else if (totals) {
    RankTable scratch{};
    scanFileAreas(run.platform, run.console, settings, state.paths, scratch, &state.shortFiles, nullptr, &files);
  }
  if (const ListInfo* list = enabledListFedBy(settings.listEnabled, ValueSource::kLastCallers)) {
    takeHistory(run.platform, run.console, state, tableOf(state.tables, list->kind));
  }
  if (totals) {
    const LocalDate today = run.platform.today();
    state.totals.calls = readTotalCalls(run.platform, run.console, state.paths);
    // LASTCALL.BBS is read once: by the LastTen list when it is on.
    state.totals.callsToday = state.lastTen ? callsTodayOf(*state.lastTen, state.paths, today)
                                            : countCallsToday(run.platform, run.console, state.paths, today);
    state.totals.messages = readTotalMessages(run.platform, run.console, state.paths);
    state.totals.files.path = files.unopened.empty() ? fileAreasPath(state.paths) : files.unopened;
    state.totals.files.state = files.unopened.empty() ? CountState::kCounted : CountState::kUnopened;
    state.totals.files.value = files.files;
  }
  if (settings.enabled(ListKind::kHours)) state.timeLog = readTimeLog(run.platform, run.console, state.paths);
  if (settings.enabled(ListKind::kPostersMonth)) {
    state.monthPosts = scanMonthPosters(run.platform, run.console, settings, state.paths, run.platform.today(),
                                        tableOf(state.tables, ListKind::kPostersMonth));
  }
}

void writeLists(BoardRun& run) {
  RunState& state = run.state;
  // Two runs that write the same bulletins take turns, so each pair is one run's.
  sayUnlocked(run, lockDirectoriesOf(run.platform, run.console, bulletinPaths(state)));
  run.allWritten = generateLists(run.platform, run.console, state);
  // The run reached its end; a list whose bulletins failed was reported.
  run.console.writeProgress("\n\nKELNO done.\n");
}

void configFiles(const RunState& state, std::vector<RunFile>& files) {
  if (state.stage >= RunStage::kConfigNamed) files.push_back({std::string(state.configFileName.view()), false});
}

void scanFiles(const RunState& state, std::vector<RunFile>& files) {
  if (state.stage >= RunStage::kSetupRead) files.push_back({usersFilePath(state.paths), false});
  if (state.stage < RunStage::kConfigRead) return;
  const Settings& settings = state.settings;
  const bool totals = settings.enabled(ListKind::kTotals);
  if (totals || enabledListFedBy(settings.listEnabled, ValueSource::kFileDownloads)) {
    files.push_back({fileAreasPath(state.paths), false});
  }
  if (totals) {
    files.push_back({systemFilePath(state.paths, kSysInfoFileName), false});
    files.push_back({std::string(state.paths.lastCallPath.view()), false});
    files.push_back({userDirFilePath(state.paths, kMessageInfoFileName), false});
  }
  if (settings.enabled(ListKind::kHours)) files.push_back({systemFilePath(state.paths, kTimeLogFileName), false});
  if (settings.enabled(ListKind::kPostersMonth)) {
    files.push_back({userDirFilePath(state.paths, kMessageHeadersFileName), false});
  }
}

// The history's files come first, before every bulletin, though the run
// uses them right before the bulletins of the list they feed: they feed a
// table as the scans' files do, while the bulletins are what the lists make.
void listFiles(const RunState& state, std::vector<RunFile>& files) {
  if (state.stage < RunStage::kConfigRead) return;
  const Settings& settings = state.settings;
  if (enabledListFedBy(settings.listEnabled, ValueSource::kLastCallers)) {
    files.push_back({std::string(kHistoryFileName), false});
    files.push_back({std::string(state.paths.lastCallPath.view()), false});
    files.push_back({std::string(kHistoryFileName), true});
  }
  for (const ListInfo& list : kLists) {
    const BulletinNames& names = state.bulletins[listIndex(list.kind)];
    if (!settings.enabled(list.kind) || !names.fit) continue;
    files.push_back({names.ansi, true});
    files.push_back({names.plain, true});
  }
  for (const WebFileNames& web : state.webFiles) {
    files.push_back({web.json, true});
    files.push_back({web.page, true});
  }
}

// One step of the run: what it does, and the files it uses as far as the
// steps before it tell them (none for a step that uses no file it could
// name ahead).
struct RunStep {
  RunStage done;  // the stage once the step is through
  void (*run)(BoardRun& run);
  void (*files)(const RunState& state, std::vector<RunFile>& files);
};

// The run, in order.
constexpr RunStep kRunSteps[] = {
    {RunStage::kConfigNamed, startRun, nullptr},         // the banner, the lock, the configuration's name
    {RunStage::kSetupRead, readSetup, nullptr},          // CONFIG.RA
    {RunStage::kConfigRead, readConfig, configFiles},    // the configuration file
    {RunStage::kSpaceChecked, checkFreeSpace, nullptr},  // the output drive's free space
    {RunStage::kScanned, scanBoard, scanFiles},          // USERS.BBS, FILES.RA and its areas' headers
    {RunStage::kFinished, writeLists, listFiles},        // kelno.dat, LASTCALL.BBS and the bulletins
};

std::optional<uint32_t> shownCount(const BoardCount& count) {
  if (count.state != CountState::kCounted) return std::nullopt;
  return count.value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count.value);
}

std::array<TotalsRow, kTotalsRows> totalsRows(const BoardTotals& totals) {
  return {{{"Users", shownCount(totals.users)},
           {"Calls", shownCount(totals.calls)},
           {"Calls today", shownCount(totals.callsToday)},
           {"Messages", shownCount(totals.messages)},
           {"Files", shownCount(totals.files)}}};
}

// A log that was not read gives no chart: the run says why in one line and
// goes on, as a missing log is no fault of the board.
void tellUnreadTimeLog(Console& console, const TimeLog& log) {
  std::string why = log.state == TimeLogState::kUnopened ? "cannot open " + log.path : otherSizeText(log);
  why.append(": no busiest hours file");
  // A quiet run logs it as the warning it is: the run goes on and ends with 0.
  if (console.logging()) {
    console.writeLogWarning(why);
  } else {
    console.printWarning("\n\xFE KELNO - %s", why.c_str());
  }
}

}  // namespace

ExitCode runBoard(Platform& platform, Console& console, std::string_view configFileName, RunState& state,
                  ConfigWarnings* warnings, const std::vector<std::string>& webDirectories) {
  BoardRun run{platform, console, configFileName, state, warnings};
  for (const std::string& directory : webDirectories) state.webFiles.push_back(webFileNames(directory));
  try {
    for (const RunStep& step : kRunSteps) {
      step.run(run);
      state.stage = step.done;
    }
  } catch (const RunAbort& abort) {
    return abort.code;
  }
  return run.allWritten ? ExitCode::kDone : ExitCode::kBulletinFault;
}

std::vector<RunFile> plannedFiles(const RunState& state) {
  std::vector<RunFile> files;
  for (const RunStep& step : kRunSteps) {
    if (step.files) step.files(state, files);
  }
  return files;
}

int outputDriveNumber(const Settings& settings) {
  return foldAscii(static_cast<unsigned char>(settings.outputDrive)) - 'A' + 1;
}

bool generateLists(Platform& platform, Console& console, RunState& state) {
  const Settings& settings = state.settings;
  const TimeZoneRule& zone = state.timeZone.rule;
  bool allWritten = true;
  for (const ListInfo& list : kLists) {
    if (!settings.enabled(list.kind)) continue;
    const BulletinNames& listNames = state.bulletins[listIndex(list.kind)];
    bool written = false;
    if (list.source == ValueSource::kBoardTotals) {
      written = writeTotalsBulletins(platform, console, settings, list, listNames, totalsRows(state.totals));
      state.ranked[listIndex(list.kind)] = true;  // its turn came: the web files show it
    } else if (list.source == ValueSource::kTimeLog) {
      const TimeLog& log = state.timeLog;
      state.ranked[listIndex(list.kind)] = true;  // the web files show it, with no log when it was not read
      if (log.state == TimeLogState::kUnopened || log.state == TimeLogState::kOtherSize) {
        tellUnreadTimeLog(console, log);
        continue;
      }
      written = writeHoursBulletins(platform, console, settings, list, listNames, log.minutes, log.startDate.view());
    } else {
      RankTable& table = tableOf(state.tables, list.kind);
      if (list.source == ValueSource::kLastCallers) {
        if (!state.lastTen) takeHistory(platform, console, state, table);
        const bool listed = updateHistory(platform, console, state.paths, table, *state.lastTen);
        if (!listed) continue;
      }
      written = writeListBulletins(platform, console, settings, zone, list, listNames, table);
      state.ranked[listIndex(list.kind)] = true;  // sorted by the writer, written or not
    }
    if (written) {
      ++state.listsWritten;
    } else {
      allWritten = false;
    }
  }
  const WebLists lists{
      kBanner, settings, zone, state.tables, state.ranked, state.areaNames, totalsRows(state.totals), &state.timeLog};
  for (const WebFileNames& web : state.webFiles) {
    if (!writeWebFiles(platform, console, lists, web)) allWritten = false;
  }
  // One fault costs one list: the other lists and the web files are written,
  // then the history's fault ends the run.
  if (state.lastTen && state.lastTen->fault != HistoryFault::kNone) abortHistoryFault(console, *state.lastTen);
  return allWritten;
}

}  // namespace kelno
