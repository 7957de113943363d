#include "run/run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "run/board_run.h"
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
    "  -q, --quiet     print nothing on stdout, and each fault and warning as one\n"
    "                  line on stderr: \"kelno: \", the text, and the host path and\n"
    "                  reason of a file that failed (a run from cron then mails\n"
    "                  only when something is wrong); the files written and the\n"
    "                  exit code stay the same\n"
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
  std::string_view unknown;                    // the first option not in kOptions
  std::optional<std::string_view> configFile;  // none: the default name
};

enum class OptionFlag { kQuiet, kHelp, kVersion, kCheck, kEndOfOptions };

struct OptionName {
  std::string_view name;
  OptionFlag flag;
};

constexpr OptionName kOptions[] = {
    {"-q", OptionFlag::kQuiet},        {"--quiet", OptionFlag::kQuiet},     {"-h", OptionFlag::kHelp},
    {"--help", OptionFlag::kHelp},     {"--version", OptionFlag::kVersion}, {"--check", OptionFlag::kCheck},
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
    // clang-format off
    switch (match->flag) {
      case OptionFlag::kQuiet: options.quiet = true; break;
      case OptionFlag::kHelp: options.help = true; break;
      case OptionFlag::kVersion: options.version = true; break;
      case OptionFlag::kCheck: options.check = true; break;
      case OptionFlag::kEndOfOptions: endOfOptions = true; break;
    }
    // clang-format on
  }
  if (i < args.size()) options.configFile = args[i];
  return options;
}

// The console's last bytes go out here. A failed flush (stdout closed or
// full) does not change the code: the bulletins and the history, which the
// BBS relies on, are written by then.
ExitCode finish(Platform& platform, ExitCode code) {
  platform.flushConsole();
  return code;
}

// A quiet run's log gives the configuration's warnings that the check finds,
// in the order of their lines.
void logConfigWarnings(Console& console, std::string_view configFileName, const ConfigWarnings& found) {
  std::vector<ConfigWarning> warnings = found.warnings;
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const ConfigWarning& a, const ConfigWarning& b) { return a.line < b.line; });
  for (const ConfigWarning& warning : warnings) {
    std::string text(configFileName);
    text.append(" line ").append(std::to_string(warning.line)).append(": ").append(warning.text);
    console.writeLogWarning(text);
  }
}

}  // namespace

ExitCode runKelno(Platform& platform, const std::vector<std::string>& args) {
  const Options options = parseOptions(args);
  // A quiet run is a service's or cron's: its faults and warnings go to the
  // log. The check keeps its report on standard output.
  Console console(platform, options.quiet, options.quiet && !options.check);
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
  ConfigWarnings warnings;
  const ExitCode code = runBoard(platform, console, configFileName, *state, console.logging() ? &warnings : nullptr);
  logConfigWarnings(console, configFileName, warnings);
  return finish(platform, code);
}

}  // namespace kelno
