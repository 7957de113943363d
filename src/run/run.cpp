#include "run/run.h"

#include <memory>
#include <optional>
#include <string>

#include "bbsdata/bbs_setup.h"
#include "bbsdata/file_scan.h"
#include "bbsdata/history.h"
#include "bbsdata/history_lock.h"
#include "bbsdata/user_scan.h"
#include "bulletin/list_bulletins.h"
#include "config/config_file.h"
#include "platform/ascii.h"
#include "platform/fixed_text.h"
#include "run/check_report.h"

namespace kelno {

namespace {

constexpr const char* kUsageBody =
    " - Top Ten bulletins for the BBS\n"
    "\n"
    "usage: kelno [CONFIGFILE]\n"
    "       kelno [-q] [--check] [--] [CONFIGFILE]\n"
    "\n"
    "Options:\n"
    "  -q, --quiet     print nothing but faults and warnings, each on a line of\n"
    "                  its own (a run from cron then mails only when something\n"
    "                  is wrong); the files written and the exit code stay the same\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "  --              end of the options (for a CONFIGFILE that starts with -)\n"
    "\n"
    "Troubleshooting:\n"
    "  --check         do everything a run does up to writing, and write nothing:\n"
    "                  report every file a run reads or writes (its DOS path, the\n"
    "                  host path it becomes, whether it is there), the drive map\n"
    "                  and the configuration lines the run takes otherwise than\n"
    "                  meant; ends with the code a run would end with\n"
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
    "     kelno.dat that cannot be read or saved, another run active,\n"
    "     or an unknown option\n"
    "  2  done, but at least one bulletin could not be written\n"
    "  5  a BBS file cannot be opened or read\n";

// What the command line asks for. Options come before the configuration
// file name; what follows the name is ignored.
struct Options {
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool check = false;
  std::string_view unknown;                   // the first option not in kOptions
  std::optional<std::string_view> configFile;  // none: the default name
};

enum class OptionFlag { kQuiet, kHelp, kVersion, kCheck, kEndOfOptions };

struct OptionName {
  std::string_view name;
  OptionFlag flag;
};

constexpr OptionName kOptions[] = {
    {"-q", OptionFlag::kQuiet},     {"--quiet", OptionFlag::kQuiet},     {"-h", OptionFlag::kHelp},
    {"--help", OptionFlag::kHelp},  {"--version", OptionFlag::kVersion}, {"--check", OptionFlag::kCheck},
    {"--", OptionFlag::kEndOfOptions},
};

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  std::size_t i = 0;
  bool endOfOptions = false;
  for (; i < args.size() && !endOfOptions && args[i].starts_with('-'); ++i) {
    const OptionName* match = nullptr;
    for (const OptionName& option : kOptions) {
      if (option.name == args[i]) match = &option;
    }
    if (!match) {
      options.unknown = args[i];
      return options;
    }
    switch (match->flag) {
      case OptionFlag::kQuiet: options.quiet = true; break;
      case OptionFlag::kHelp: options.help = true; break;
      case OptionFlag::kVersion: options.version = true; break;
      case OptionFlag::kCheck: options.check = true; break;
      case OptionFlag::kEndOfOptions: endOfOptions = true; break;
    }
  }
  if (i < args.size()) options.configFile = args[i];
  return options;
}

// Ends the run with kConfigFault unless the output drive has 4 K free. A
// letter that names no drive fails the check.
void checkFreeSpace(Platform& platform, Console& console, const Settings& settings) {
  const std::optional<uint64_t> freeSpaceK = platform.freeKilobytes(outputDriveNumber(settings));
  if (!freeSpaceK || *freeSpaceK < kMinFreeKilobytes) {
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - insufficient disk space drive %c",
             settings.outputDrive);
  }
}

ExitCode runSteps(Platform& platform, Console& console, std::string_view configFileName, RunState& state,
                  ConfigWarnings* notes) {
  Settings& settings = state.settings;
  settings.outputDrive = 0;
  console.clearScreen();
  console.writeProgress(kBanner);
  // Before anything is read: the history and the bulletins are one run's.
  lockHistoryDirectory(platform, console);

  if (!state.configFileName.assign(configFileName)) {
    abortRun(console, ExitCode::kConfigFault, "\n\a\xFE KELNO abort - cfg file name longer than %zu characters\n",
             state.configFileName.kCapacity);
  }
  settings.currentDrive = static_cast<char>('A' + platform.currentDrive());

  readBbsSetup(platform, console, state.paths);
  state.stage = RunStage::kSetupRead;
  parseConfigFile(platform, console, state.configFileName.view(), state.paths.lastCallPathFits(), settings, notes);
  state.stage = RunStage::kConfigRead;
  checkFreeSpace(platform, console, settings);
  state.stage = RunStage::kSpaceChecked;

  scanUserFile(platform, console, settings, state.paths, state.tables);
  if (settings.enabled(ListKind::kFiles)) {
    scanFileAreas(platform, console, settings, state.paths, tableOf(state.tables, ListKind::kFiles));
  }
  state.stage = RunStage::kScanned;
  const TimeZoneRule zone = parseTimeZone(platform.environment("TZ"));
  const bool allWritten =
      generateLists(platform, console, settings, state.paths, zone, state.tables, &state.historyKept);

  // The run reached its end; a list whose bulletins failed was reported.
  console.writeProgress("\n\nKELNO done.\n");
  state.stage = RunStage::kFinished;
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
                   const TimeZoneRule& zone, ListTables& tables, bool* historyKept) {
  bool allWritten = true;
  for (const ListInfo& list : kLists) {
    if (!settings.enabled(list.kind)) continue;
    RankTable& table = tableOf(tables, list.kind);
    if (list.kind == ListKind::kLastTen &&
        !updateHistory(platform, console, settings, paths, zone, table, historyKept)) {
      continue;
    }
    if (!writeListBulletins(platform, console, settings, paths, zone, list, table)) allWritten = false;
  }
  return allWritten;
}

ExitCode runBoard(Platform& platform, Console& console, std::string_view configFileName, RunState& state,
                  ConfigWarnings* notes) {
  try {
    return runSteps(platform, console, configFileName, state, notes);
  } catch (const RunAbort& abort) {
    return abort.code;
  }
}

int outputDriveNumber(const Settings& settings) {
  return foldAscii(static_cast<unsigned char>(settings.outputDrive)) - 'A' + 1;
}

ExitCode runKelno(Platform& platform, const std::vector<std::string>& args) {
  const Options options = parseOptions(args);
  Console console(platform, options.quiet);
  if (!options.unknown.empty()) {
    std::string hint("kelno: unknown option ");
    hint.append(options.unknown).append(" (try kelno --help)\n");
    console.writeOutput(hint);
    return finish(platform, ExitCode::kConfigFault);
  }
  if (options.help) {
    console.writeOutput(kBanner);
    console.writeOutput(kUsageBody);
    return finish(platform, ExitCode::kDone);
  }
  if (options.version) {
    console.writeOutput(kBanner);
    console.writeOutput("\n");
    return finish(platform, ExitCode::kDone);
  }
  const std::string_view configFileName = options.configFile.value_or(kDefaultConfigFileName);
  if (options.check) return finish(platform, checkBoard(platform, console, configFileName));
  // The state is large (eight tables, the paths, the settings): keep it off the stack.
  auto state = std::make_unique<RunState>();
  return finish(platform, runBoard(platform, console, configFileName, *state, nullptr));
}

}  // namespace kelno
