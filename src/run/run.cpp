#include "run/run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/log_line.h"
#include "run/board_run.h"
#include "run/check_report.h"

namespace kelno {

namespace {

// How long LASTCALL.BBS must stay unchanged before --watch runs: the BBS
// writes a call in several steps.
constexpr int kWatchQuietMilliseconds = 3000;

constexpr const char* kUsageBody =
    " - Top Ten bulletins for the BBS\n"
    "\n"
    "usage: kelno [CONFIGFILE]\n"
    "       kelno [-q] [-C DIR]... [--check | --watch] [--] [CONFIGFILE]\n"
    "\n"
    "Options:\n"
    "  -q, --quiet     print nothing on stdout, and each fault and warning as one\n"
    "                  line on stderr: \"kelno: \", the text, and the host path and\n"
    "                  reason of a file that failed (a run from cron then mails\n"
    "                  only when something is wrong); the files written and the\n"
    "                  exit code stay the same\n"
    "  -C DIR, --directory DIR\n"
    "                  change into DIR before anything else: the history\n"
    "                  directory, and the current drive; several are taken in\n"
    "                  turn, each relative to the one before\n"
    "  --watch         run, then run again a few seconds after each change of\n"
    "                  LASTCALL.BBS, until stopped (SIGTERM while waiting ends\n"
    "                  with 0)\n"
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
    "     kelno.dat that cannot be read or saved, or a -C directory that\n"
    "     cannot be entered\n"
    "  2  done, but at least one bulletin could not be written\n"
    "  5  a BBS file cannot be opened or read\n"
    "  64 a usage fault: an unknown option, -C without its directory\n"
    "  75 another run is still active after a minute's wait: try again later\n";

// What the command line asks for. Options come before the configuration
// file name; what follows the name is ignored.
struct Options {
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool check = false;
  bool watch = false;
  std::vector<std::string_view> directories;   // -C, in the order given
  std::string usageFault;                      // the line of a command line not taken
  std::optional<std::string_view> configFile;  // none: the default name
};

enum class OptionFlag { kQuiet, kHelp, kVersion, kCheck, kWatch, kDirectory, kEndOfOptions };

struct OptionName {
  std::string_view name;
  OptionFlag flag;
};

constexpr OptionName kOptions[] = {
    {"-q", OptionFlag::kQuiet},        {"--quiet", OptionFlag::kQuiet},     {"-h", OptionFlag::kHelp},
    {"--help", OptionFlag::kHelp},     {"--version", OptionFlag::kVersion}, {"--check", OptionFlag::kCheck},
    {"--watch", OptionFlag::kWatch},   {"-C", OptionFlag::kDirectory},      {"--directory", OptionFlag::kDirectory},
    {"--", OptionFlag::kEndOfOptions},
};

// The option `arg` names, and in `value` a directory given in the same
// argument ("-CDIR", "--directory=DIR").
const OptionName* findOption(std::string_view arg, std::optional<std::string_view>* value) {
  for (const OptionName& option : kOptions) {
    if (option.name == arg) return &option;
  }
  static constexpr OptionName kLongDirectory{"--directory=", OptionFlag::kDirectory};
  static constexpr OptionName kShortDirectory{"-C", OptionFlag::kDirectory};
  const OptionName* joined = arg.starts_with(kLongDirectory.name) ? &kLongDirectory
                             : arg.starts_with("-C")              ? &kShortDirectory
                                                                  : nullptr;
  if (joined) *value = arg.substr(joined->name.size());
  return joined;
}

std::string usageLine(std::string_view what, std::string_view arg) {
  std::string line("kelno: ");
  line.append(what).append(hostLogText(arg)).append(" (try kelno --help)\n");
  return line;
}

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  std::size_t i = 0;
  bool endOfOptions = false;
  for (; i < args.size() && !endOfOptions && args[i].starts_with('-'); ++i) {
    std::optional<std::string_view> value;
    const OptionName* match = findOption(args[i], &value);
    if (!match) {
      options.usageFault = usageLine("unknown option ", args[i]);
      return options;
    }
    if (match->flag == OptionFlag::kDirectory && !value && i + 1 < args.size()) value = args[++i];
    // clang-format off
    switch (match->flag) {
      case OptionFlag::kQuiet: options.quiet = true; break;
      case OptionFlag::kHelp: options.help = true; break;
      case OptionFlag::kVersion: options.version = true; break;
      case OptionFlag::kCheck: options.check = true; break;
      case OptionFlag::kWatch: options.watch = true; break;
      case OptionFlag::kDirectory: options.directories.push_back(value.value_or("")); break;
      case OptionFlag::kEndOfOptions: endOfOptions = true; break;
    }
    // clang-format on
    if (match->flag == OptionFlag::kDirectory && options.directories.back().empty()) {
      options.usageFault = usageLine("a directory is needed after ", match->name);
      return options;
    }
  }
  if (options.check && options.watch) options.usageFault = usageLine("--check and --watch", " do not go together");
  if (i < args.size()) options.configFile = args[i];
  return options;
}

// Enters each -C directory in turn, each relative to the one before. False,
// the fault on standard error, at one that cannot be entered.
bool enterDirectories(Platform& platform, const Options& options) {
  for (const std::string_view directory : options.directories) {
    std::string reason;
    if (platform.changeDirectory(directory, &reason)) continue;
    std::string line("kelno: cannot enter directory ");
    platform.writeError(line.append(hostLogText(directory)).append(": ").append(hostLogText(reason)).append("\n"));
    return false;
  }
  return true;
}

// The console's last bytes go out here. A failed flush (stdout closed or
// full) does not change the code: the bulletins and the history, which the
// BBS relies on, are written by then.
ExitCode finish(Platform& platform, ExitCode code) {
  platform.flushConsole();
  return code;
}

// One run of the board, as a run without --watch makes it. `said`: the
// warnings logged before (a watch's).
ExitCode runOnce(Platform& platform, Console& console, std::string_view configFileName,
                 std::unique_ptr<RunState>& state, std::vector<std::string>& said) {
  state = std::make_unique<RunState>();  // large: off the stack
  ConfigWarnings warnings;
  const ExitCode code = runBoard(platform, console, configFileName, *state, console.logging() ? &warnings : nullptr);
  logBoardWarnings(platform, console, *state, warnings, said);
  platform.releaseDirectoryLocks();
  platform.flushConsole();
  return code;
}

// Runs the board, then again after each change of LASTCALL.BBS, once the
// BBS has been quiet for a moment, until a stop signal. A board whose
// LASTCALL.BBS is not known after the first run ends with that run's code.
ExitCode watchBoard(Platform& platform, Console& console, std::string_view configFileName) {
  // A stop after a run's last file waits for the wait, which it ends.
  platform.holdStopsOncePlaced();
  std::unique_ptr<RunState> state;
  std::vector<std::string> said;  // the warnings logged by the run before
  const ExitCode first = runOnce(platform, console, configFileName, state, said);
  if (state->stage < RunStage::kSetupRead || !state->paths.lastCallPathFits()) return first;
  std::string reason;
  if (!platform.watchFile(state->paths.lastCallPath.view(), &reason)) {
    platform.writeError("kelno: cannot watch " + hostLogText(reason) + "\n");
    return ExitCode::kConfigFault;
  }
  for (;;) {
    const WatchEvent event = platform.waitForChange(kWatchQuietMilliseconds, &reason);
    if (event == WatchEvent::kStopped) return ExitCode::kDone;
    if (event == WatchEvent::kUnavailable) {
      platform.writeError("kelno: cannot watch " + hostLogText(reason) + "\n");
      return ExitCode::kConfigFault;
    }
    runOnce(platform, console, configFileName, state, said);
  }
}

}  // namespace

ExitCode runKelno(Platform& platform, const std::vector<std::string>& args) {
  const Options options = parseOptions(args);
  // A quiet run is a service's or cron's: its faults and warnings go to the
  // log. The check keeps its report on standard output.
  Console console(platform, options.quiet, options.quiet && !options.check);
  if (!options.usageFault.empty()) {
    platform.writeError(options.usageFault);
    return ExitCode::kUsage;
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
  if (!enterDirectories(platform, options)) return ExitCode::kConfigFault;
  const std::string_view configFileName = options.configFile.value_or(kDefaultConfigFileName);
  if (options.check) return finish(platform, checkBoard(platform, console, configFileName));
  if (options.watch) return finish(platform, watchBoard(platform, console, configFileName));
  std::unique_ptr<RunState> state;
  std::vector<std::string> said;
  return finish(platform, runOnce(platform, console, configFileName, state, said));
}

}  // namespace kelno
