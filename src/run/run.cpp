#include "run/run.h"

#include <memory>

#include "bbsdata/file_scan.h"
#include "bbsdata/user_scan.h"
#include "bulletin/list_generation.h"
#include "bulletin/list_kind.h"
#include "config/bbs_paths.h"
#include "config/bbs_setup.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "run/console.h"
#include "run/fixed_text.h"
#include "run/local_time.h"

namespace kelno {

namespace {

constexpr const char* kUsage =
    "KELNO v2.50 - Top Ten bulletins for the BBS\n"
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
    "     or kelno.dat that cannot be read or saved\n"
    "  5  a BBS file cannot be opened or read\n";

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
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 0x20);
  const int drive = static_cast<unsigned char>(letter) - 64;
  const std::optional<uint64_t> freeSpaceK = platform.freeKilobytes(drive);
  if (!freeSpaceK || *freeSpaceK < 4) {
    console.print("\n\a\xFE KELNO abort - insufficient disk space drive %c", settings.outputDrive);
    throw RunAbort{kExitConfigFault};
  }
}

int run(Platform& platform, Console& console, const std::vector<std::string>& args, RunState& state) {
  Settings& settings = state.settings;
  settings.outputDrive = 0;
  platform.clearScreen();
  console.write(kBanner);

  const std::string_view name = args.empty() ? std::string_view("KELNO.CFG") : std::string_view(args[0]);
  if (!state.configFileName.assign(name)) {
    console.print("\n\a\xFE KELNO abort - cfg file name longer than %zu characters\n",
                  state.configFileName.kCapacity);
    return kExitConfigFault;
  }
  settings.currentDrive = static_cast<char>('A' + platform.currentDrive());

  readBbsSetup(platform, console, state.paths);
  if (parseConfigFile(platform, console, state.configFileName.view(), state.paths, settings) != 0) {
    return kExitConfigFault;
  }
  checkFreeSpace(platform, console, settings);

  scanUserFile(platform, console, settings, state.paths, state.tables);
  if (settings.enabled(ListKind::kFiles)) {
    scanFileAreas(platform, console, settings, state.paths, tableOf(state.tables, ListKind::kFiles));
  }
  const TimeZoneRule zone = parseTimeZone(platform.environment("TZ"));
  generateLists(platform, console, settings, state.paths, zone, state.tables);

  console.write("\n\nKELNO done.\n");
  return kExitDone;
}

}  // namespace

int runKelno(Platform& platform, const std::vector<std::string>& args) {
  Console console(platform);
  if (!args.empty() && args[0] == "--help") {
    console.write(kUsage);
    platform.flushConsole();
    return kExitDone;
  }
  if (!args.empty() && args[0] == "--version") {
    console.write(kBanner);
    console.write("\n");
    platform.flushConsole();
    return kExitDone;
  }
  // The state is large (eight tables, the paths, the settings): keep it off the stack.
  auto state = std::make_unique<RunState>();
  int code;
  try {
    code = run(platform, console, args, *state);
  } catch (const RunAbort& abort) {
    code = abort.exitCode;
  }
  platform.flushConsole();
  return code;
}

}  // namespace kelno
