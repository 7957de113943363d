#include "run/run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/log_line.h"
#include "rank/list_kind.h"
#include "run/board_run.h"
#include "run/check_report.h"
#include "run/preview_platform.h"

namespace kelno {

namespace {

// How long LASTCALL.BBS must stay unchanged before --watch runs: the BBS
// writes a call in several steps.
constexpr int kWatchQuietMilliseconds = 3000;

constexpr const char* kUsageBody =
    " - Top Ten bulletins for the BBS\n"
    "\n"
    "usage: kelno [CONFIGFILE]\n"
    "       kelno [-q] [-C DIR]... [--web DIR] [--watch] [--] [CONFIGFILE]\n"
    "       kelno [-q] [-C DIR]... [--web DIR] --check [--] [CONFIGFILE]\n"
    "       kelno [-q] [-C DIR]... [--web DIR] --preview DIR [--] [CONFIGFILE]\n"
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
    "  --web DIR       also write DIR/kelno.json and DIR/kelno.html (DIR a host\n"
    "                  directory, after -C, on a drive of the drive map), every\n"
    "                  list for a web page, replaced whole by each run\n"
    "  --watch         run, then run again a few seconds after each change of\n"
    "                  LASTCALL.BBS, until stopped (SIGTERM while waiting ends\n"
    "                  with 0); SIGHUP runs the board now, or once more after\n"
    "                  a run under way\n"
    "  --preview DIR   a whole run that writes the bulletins into host directory\n"
    "                  DIR (relative: from where kelno starts) instead of their\n"
    "                  places, and nothing else: no kelno.dat, no lock, no sweep\n"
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
    "  -q --check      the check's faults and warnings only, as \"kelno: \" lines\n"
    "                  on stderr, nothing on stdout: a guard before a service's run\n"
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
    // The same rows as README.md's table and the man page's EXIT STATUS.
    "Exit codes:\n"
    "  0    done\n"
    "  1    a configuration fault, less than 4 K free on the output drive, a\n"
    "       kelno.dat that cannot be read or saved, or a -C or --preview\n"
    "       directory that cannot be entered\n"
    "  2    done, but at least one list's bulletins could not be written (its\n"
    "       old ones stay)\n"
    "  5    a BBS file (CONFIG.RA, USERS.BBS, FILES.RA, a file-area header)\n"
    "       cannot be opened or read, or USERS.BBS is of a 1.x version: no\n"
    "       bulletin is written\n"
    "  64   a usage fault: an unknown option, -C or --preview without its\n"
    "       directory, --check with --watch or --preview, --watch with\n"
    "       --preview; nothing is read or written\n"
    "  75   another run still holds the history directory or a bulletin\n"
    "       directory after a minute's wait: try again later\n"
    "  129  stopped by SIGHUP (a closed terminal; under --watch it asks for a run)\n"
    "  130  stopped by SIGINT (Ctrl-C)\n"
    "  143  stopped by SIGTERM (systemctl stop, a shutdown)\n";

// What the command line asks for. Options come before the configuration
// file name; what follows the name is ignored.
struct Options {
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool check = false;
  bool watch = false;
  std::optional<std::string_view> previewDirectory;  // --preview: the host directory the bulletins go to
  std::vector<std::string_view> directories;         // -C, in the order given
  std::optional<std::string_view> web;               // --web: a host directory
  std::string usageFault;                            // the line of a command line not taken
  std::optional<std::string_view> configFile;        // none: the default name
};

enum class OptionFlag { kQuiet, kHelp, kVersion, kCheck, kWatch, kDirectory, kPreview, kWeb, kEndOfOptions };

struct OptionName {
  std::string_view name;
  OptionFlag flag;
};

constexpr OptionName kOptions[] = {
    {"-q", OptionFlag::kQuiet},          {"--quiet", OptionFlag::kQuiet},     {"-h", OptionFlag::kHelp},
    {"--help", OptionFlag::kHelp},       {"--version", OptionFlag::kVersion}, {"--check", OptionFlag::kCheck},
    {"--watch", OptionFlag::kWatch},     {"-C", OptionFlag::kDirectory},      {"--directory", OptionFlag::kDirectory},
    {"--preview", OptionFlag::kPreview}, {"--", OptionFlag::kEndOfOptions},   {"--web", OptionFlag::kWeb},
};

// The option `arg` names, and in `value` a directory given in the same
// argument ("-CDIR", "--directory=DIR").
const OptionName* findOption(std::string_view arg, std::optional<std::string_view>* value) {
  for (const OptionName& option : kOptions) {
    if (option.name == arg) return &option;
  }
  static constexpr OptionName kLongDirectory{"--directory=", OptionFlag::kDirectory};
  static constexpr OptionName kShortDirectory{"-C", OptionFlag::kDirectory};
  static constexpr OptionName kLongPreview{"--preview=", OptionFlag::kPreview};
  static constexpr OptionName kLongWeb{"--web=", OptionFlag::kWeb};
  const OptionName* joined = arg.starts_with(kLongDirectory.name) ? &kLongDirectory
                             : arg.starts_with(kLongPreview.name) ? &kLongPreview
                             : arg.starts_with(kLongWeb.name)     ? &kLongWeb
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
    const bool takesValue =
        match->flag == OptionFlag::kDirectory || match->flag == OptionFlag::kPreview || match->flag == OptionFlag::kWeb;
    if (takesValue && !value && i + 1 < args.size()) value = args[++i];
    // clang-format off
    switch (match->flag) {
      case OptionFlag::kQuiet: options.quiet = true; break;
      case OptionFlag::kHelp: options.help = true; break;
      case OptionFlag::kVersion: options.version = true; break;
      case OptionFlag::kCheck: options.check = true; break;
      case OptionFlag::kWatch: options.watch = true; break;
      case OptionFlag::kDirectory: options.directories.push_back(value.value_or("")); break;
      case OptionFlag::kPreview: options.previewDirectory = value.value_or(""); break;
      case OptionFlag::kWeb: options.web = value.value_or(""); break;
      case OptionFlag::kEndOfOptions: endOfOptions = true; break;
    }
    // clang-format on
    if (takesValue && value.value_or("").empty()) {
      options.usageFault = usageLine("a directory is needed after ", match->name);
      return options;
    }
  }
  if (options.check && options.watch) options.usageFault = usageLine("--check and --watch", " do not go together");
  if (options.previewDirectory && options.check) {
    options.usageFault = usageLine("--preview and --check", " do not go together");
  }
  if (options.previewDirectory && options.watch) {
    options.usageFault = usageLine("--preview and --watch", " do not go together");
  }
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

// Where the web files go: the DOS paths of the directories they are
// written into, every run the same. False, the fault on standard error,
// when one of them cannot be used.
bool webDirectories(Platform& platform, const Options& options, std::vector<std::string>* directories) {
  if (!options.web) return true;
  std::string reason;
  const std::optional<std::string> dos = platform.dosPathOfHostDirectory(*options.web, &reason);
  if (!dos) {
    std::string line("kelno: cannot write the web files into ");
    platform.writeError(line.append(hostLogText(*options.web)).append(": ").append(hostLogText(reason)).append("\n"));
    return false;
  }
  directories->push_back(*dos);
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
                 std::unique_ptr<RunState>& state, const std::vector<std::string>& web,
                 std::vector<std::string>& said) {
  state = std::make_unique<RunState>();  // large: off the stack
  ConfigWarnings warnings;
  const ExitCode code =
      runBoard(platform, console, configFileName, *state, console.logging() ? &warnings : nullptr, web);
  logBoardWarnings(platform, console, *state, warnings, said);
  platform.releaseDirectoryLocks();
  platform.flushConsole();
  return code;
}

// What made a watch run, for its log line: its first run, or the end of a wait.
constexpr const char* kFirstRunCause = "the watch started";
const char* watchCause(WatchEvent event) {
  switch (event) {
    case WatchEvent::kChanged:
      return "LASTCALL.BBS changed";
    case WatchEvent::kRunAsked:
      return "a run was asked for";
    case WatchEvent::kWatchedAgain:
      return "LASTCALL.BBS's directory is there again and watched";
    case WatchEvent::kStopped:
    case WatchEvent::kUnavailable:
      break;
  }
  return kFirstRunCause;
}

// "2 new calls", "1 list", ...: a count and its noun.
std::string counted(uint64_t count, const char* noun) {
  std::string text = std::to_string(count);
  text.append(" ").append(noun);
  if (count != 1) text.append("s");
  return text;
}

// A watch's log line of one run: why it ran and what it did. The journal is
// all a watch shows; a fault of the run has had its own line before it.
void logWatchRun(Console& console, const char* cause, const RunState& state, ExitCode code) {
  std::string line(cause);
  line.append(": ");
  if (code != ExitCode::kDone && code != ExitCode::kBulletinFault) {
    line.append("the run ended with ").append(std::to_string(static_cast<int>(code))).append("; the watch goes on");
    console.writeLogNote(line);
    return;
  }
  if (state.lastTen) line.append(counted(state.lastTen->merge.merged, "new call")).append(", ");
  unsigned enabled = 0;
  for (const ListInfo& list : kLists) enabled += state.settings.enabled(list.kind) ? 1 : 0;
  if (state.listsWritten != enabled) line.append(std::to_string(state.listsWritten)).append(" of ");
  line.append(counted(enabled, "list")).append(" written");
  console.writeLogNote(line);
}

// Whether LASTCALL.BBS, as the run read it, has changed since: another size
// or time, or gone.
bool changedSinceRead(Platform& platform, const RunState& state) {
  if (!state.lastTen || !state.lastTen->callsRead) return false;
  const FileStatus& read = state.lastTen->callsStatus;
  FileStatus now;
  if (platform.fileStatus(state.paths.lastCallPath.view(), &now) != FileError::kNone) return true;
  return now.size != read.size || now.modified != read.modified;
}

// Runs the board, then again after each change of LASTCALL.BBS, once the
// BBS has been quiet for a moment, and at once when a run is asked for
// (SIGHUP), until a stop signal. A run that fails is logged and the watch
// goes on: a later call, or the sysop, may mend it. A board whose
// LASTCALL.BBS is not known after the first run ends with that run's code,
// unless another run's lock held it up (75): it tries again, the lock's wait
// being its pause. A watched directory that stays gone ends it with 1.
ExitCode watchBoard(Platform& platform, Console& console, std::string_view configFileName,
                    const std::vector<std::string>& web) {
  // A stop after a run's last file waits for the wait, which it ends.
  platform.holdStopsOncePlaced();
  platform.takeHangUpAsRun();
  std::unique_ptr<RunState> state;
  std::vector<std::string> said;  // the warnings logged by the run before
  ExitCode first = runOnce(platform, console, configFileName, state, web, said);
  while (first == ExitCode::kTryLater && state->stage < RunStage::kSetupRead) {
    logWatchRun(console, kFirstRunCause, *state, first);
    first = runOnce(platform, console, configFileName, state, web, said);
  }
  if (state->stage < RunStage::kSetupRead || !state->paths.lastCallPathFits()) return first;
  std::string reason;
  if (!platform.watchFile(state->paths.lastCallPath.view(), &reason)) {
    platform.writeError("kelno: cannot watch " + hostLogText(reason) + "\n");
    return ExitCode::kConfigFault;
  }
  logWatchRun(console, kFirstRunCause, *state, first);
  // The watch starts after the first run: a call the BBS wrote meanwhile is
  // run for at once, or it would wait for the next call.
  bool changedMeanwhile = changedSinceRead(platform, *state);
  for (;;) {
    WatchEvent event = WatchEvent::kChanged;
    if (!changedMeanwhile) event = platform.waitForChange(kWatchQuietMilliseconds, &reason);
    changedMeanwhile = false;
    if (event == WatchEvent::kStopped) return ExitCode::kDone;
    if (event == WatchEvent::kUnavailable) {
      platform.writeError("kelno: cannot watch " + hostLogText(reason) + "\n");
      return ExitCode::kConfigFault;
    }
    const ExitCode code = runOnce(platform, console, configFileName, state, web, said);
    // After each run: its line in the log.
    logWatchRun(console, watchCause(event), *state, code);
  }
}

// The platform over the preview directory, made before any -C is entered: a
// relative directory is taken from where the program started. None, with
// the fault on standard error, when it is no directory that can be entered.
std::unique_ptr<Platform> previewPlace(Platform& platform, PlatformMaker makePlatform, std::string_view directory) {
  std::string reason = "this build cannot preview";
  std::unique_ptr<Platform> place = makePlatform ? makePlatform() : nullptr;
  if (place && place->changeDirectory(directory, &reason)) return place;
  std::string line("kelno: cannot use the preview directory ");
  platform.writeError(line.append(hostLogText(directory)).append(": ").append(hostLogText(reason)).append("\n"));
  return nullptr;
}

}  // namespace

ExitCode runKelno(Platform& platform, const std::vector<std::string>& args, PlatformMaker makePlatform) {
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
  std::unique_ptr<Platform> place;
  if (options.previewDirectory) {
    place = previewPlace(platform, makePlatform, *options.previewDirectory);
    if (!place) return ExitCode::kConfigFault;
  }
  if (!enterDirectories(platform, options)) return ExitCode::kConfigFault;
  std::vector<std::string> web;
  if (!webDirectories(platform, options, &web)) return ExitCode::kConfigFault;
  const std::string_view configFileName = options.configFile.value_or(kDefaultConfigFileName);
  if (place) {
    // The preview's log lines name its own files' failures: its console is over it.
    // The web files, like the bulletins, go into the preview directory.
    PreviewPlatform preview(platform, *place);
    Console previewConsole(preview, options.quiet, options.quiet);
    std::unique_ptr<RunState> state;
    std::vector<std::string> said;
    return finish(platform, runOnce(preview, previewConsole, configFileName, state, web, said));
  }
  if (options.check) return finish(platform, checkBoard(platform, console, configFileName, web));
  if (options.watch) return finish(platform, watchBoard(platform, console, configFileName, web));
  std::unique_ptr<RunState> state;
  std::vector<std::string> said;
  return finish(platform, runOnce(platform, console, configFileName, state, web, said));
}

}  // namespace kelno
