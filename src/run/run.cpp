#include "run/run.h"

#include <memory>
#include <string>

#include "bbsdata/bbs_setup.h"
#include "bbsdata/file_scan.h"
#include "bbsdata/history.h"
#include "bbsdata/user_scan.h"
#include "bulletin/list_bulletins.h"
#include "config/config_file.h"
#include "platform/fixed_text.h"
#include "bbsdata/history_lock.h"

namespace kelno {

namespace {

constexpr const char* kUsageBody =
    " - Top Ten bulletins for the BBS\n"
    "\n"
    "usage: kelno [CONFIGFILE]\n"
    "\n"
    "Reads CONFIG.RA, USERS.BBS, LASTCALL.BBS, FILES.RA and the file-area\n"
    "headers, and writes the enabled Top Ten lists as .ans and .asc bulletins.\n"
    "CONFIGFILE is the configuration file (default KELNO.CFG in the current\n"
    "directory); the history of the last callers is kelno.dat, also there.\n"
    "\n"
    "Environment:\n"
    "  RA              the BBS system directory (CONFIG.RA, LASTCALL.BBS, FILES.RA)\n"
    "  TZ              time zone of the last callers' times, e.g. EST5EDT\n"
    "                  (default: 5 hours west with daylight saving)\n"
    "  KELNO_DRIVE_<L> host directory that DOS drive L: stands for\n"
    "                  (C: defaults to /; other drives exist only when set)\n"
    "\n"
    "Exit codes:\n"
    "  0  done\n"
    "  1  configuration fault, less than 4 K free on the output drive,\n"
    "     kelno.dat that cannot be read or saved, or another run active\n"
    "  2  done, but at least one bulletin could not be written\n"
    "  5  a BBS file cannot be opened or read\n";

constexpr uint64_t kMinFreeKilobytes = 4;

// Everything the run keeps for its whole life, zero when it starts.
struct RunState {
  FixedText<128> configFileName;
  Settings settings;
  BbsPaths paths;
  ListTables tables{};
};

// The output drive must have 4 K free. A lower-case letter is taken as its
// upper-case drive; a letter that names no drive fails the check.
void checkFreeSpace(Platform& platform, Console& console, const Settings& settings) {
  char letter = settings.outputDrive;
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const int drive = static_cast<unsigned char>(letter) - 'A' + 1;  // 1 = A
  const std::optional<uint64_t> freeSpaceK = platform.freeKilobytes(drive);
  if (!freeSpaceK || *freeSpaceK < kMinFreeKilobytes) {
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - insufficient disk space drive %c",
             settings.outputDrive);
  }
}

ExitCode run(Platform& platform, Console& console, const std::vector<std::string>& args, RunState& state) {
  Settings& settings = state.settings;
  settings.outputDrive = 0;
  platform.clearScreen();
  console.write(kBanner);
  // Before anything is read: the history and the bulletins are one run's.
  lockHistoryDirectory(platform, console);

  const std::string_view name = args.empty() ? std::string_view("KELNO.CFG") : std::string_view(args[0]);
  if (!state.configFileName.assign(name)) {
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cfg file name longer than %zu characters\n",
             state.configFileName.kCapacity);
  }
  settings.currentDrive = static_cast<char>('A' + platform.currentDrive());

  readBbsSetup(platform, console, state.paths);
  const ExitCode parsed = parseConfigFile(platform, console, state.configFileName.view(),
                                          state.paths.lastCallPathFits(), settings);
  if (parsed != ExitCode::kDone) return parsed;
  checkFreeSpace(platform, console, settings);

  scanUserFile(platform, console, settings, state.paths, state.tables);
  if (settings.enabled(ListKind::kFiles)) {
    scanFileAreas(platform, console, settings, state.paths, tableOf(state.tables, ListKind::kFiles));
  }
  const TimeZoneRule zone = parseTimeZone(platform.environment("TZ"));
  const bool allWritten = generateLists(platform, console, settings, state.paths, zone, state.tables);

  // The run reached its end; a list whose bulletins failed was reported.
  console.write("\n\nKELNO done.\n");
  return allWritten ? ExitCode::kDone : ExitCode::kBulletinFault;
}

// The console's last bytes go out here. A failed flush (stdout closed or
// full) does not change the code: the bulletins and the history, which the
// BBS relies on, are written by then.
ExitCode finish(Platform& platform, ExitCode code) {
  platform.flushConsole();
  return code;
}

}  // namespace

bool generateLists(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, ListTables& tables) {
  bool allWritten = true;
  for (const ListInfo& list : kLists) {
    if (!settings.enabled(list.kind)) continue;
    RankTable& table = tableOf(tables, list.kind);
    if (list.kind == ListKind::kLastTen && !updateHistory(platform, console, settings, paths, zone, table)) continue;
    if (!writeListBulletins(platform, console, settings, paths, zone, list, table)) allWritten = false;
  }
  return allWritten;
}

ExitCode runKelno(Platform& platform, const std::vector<std::string>& args) {
  Console console(platform);
  if (!args.empty() && args[0] == "--help") {
    console.write(kBanner);
    console.write(kUsageBody);
    return finish(platform, ExitCode::kDone);
  }
  if (!args.empty() && args[0] == "--version") {
    console.write(kBanner);
    console.write("\n");
    return finish(platform, ExitCode::kDone);
  }
  // The state is large (eight tables, the paths, the settings): keep it off the stack.
  auto state = std::make_unique<RunState>();
  ExitCode code;
  try {
    code = run(platform, console, args, *state);
  } catch (const RunAbort& abort) {
    code = abort.code;
  }
  return finish(platform, code);
}

}  // namespace kelno
