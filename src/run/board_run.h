// One run over the board: the BBS setup, the configuration, the free space,
// the scans and the lists, as a sequence of steps that each name the files
// they use. The command line runs it for real; a check runs it on a platform
// that writes nothing and asks it for the files it did not get to.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/bbs_paths.h"
#include "bbsdata/board_totals.h"
#include "bbsdata/history.h"
#include "bbsdata/month_posters.h"
#include "bbsdata/short_file.h"
#include "bbsdata/time_log.h"
#include "bbsdata/user_scan.h"
#include "bulletin/list_bulletins.h"
#include "config/config_warnings.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/exit_code.h"
#include "platform/fixed_text.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"
#include "run/web_files.h"

namespace kelno {

inline constexpr const char* kBanner = "KELNO v2.50";
// The output drive must have this much free.
inline constexpr uint64_t kMinFreeKilobytes = 4;

// How far a run got: each stage is complete when the next one is set.
enum class RunStage { kStarted, kConfigNamed, kSetupRead, kConfigRead, kSpaceChecked, kScanned, kFinished };

// Everything the run keeps for its whole life, zero when it starts; what a
// step found is kept here once, for the steps after it and for the check.
struct RunState {
  RunStage stage = RunStage::kStarted;
  TimeZoneSetting timeZone;  // TZ, read as the run starts
  FixedText<128> configFileName;
  Settings settings;
  BbsPaths paths;
  ListBulletins bulletins;  // each enabled list's pair, once the configuration is read
  ListTables tables{};
  std::optional<SysopSeen> sysopSeen;     // once USERS.BBS is scanned
  std::vector<ShortFile> shortFiles;      // the scans' files that ended short
  std::optional<LastCallsTaken> lastTen;  // once kelno.dat and LASTCALL.BBS are read, with the scans
  unsigned listsWritten = 0;              // the lists whose pairs were placed
  std::vector<std::string> areaNames;     // the Files list's areas, by its entries' tags
  std::array<bool, kListKindCount>
      ranked{};  // each list whose table is sorted as its bulletins show it (Totals, Hours: whose turn came)
  std::vector<WebFileNames> webFiles;    // where the web files go, as the run was given them
  BoardTotals totals;                    // the Totals list's counts, once the board is scanned
  TimeLog timeLog;                       // the Hours list's log, once the board is scanned
  std::optional<MonthPosts> monthPosts;  // the PostersMonth list's base, once the board is scanned
};

// One run over the configuration file `configFileName`. A fault ends it
// with its code (its message printed); `state` then holds what was read up to
// there. `warnings`, when given, collects the configuration's warnings. A write of
// kelno.dat left out because the file holds the table already is told to the
// platform (Platform::keepFile).
// `webDirectories` (DOS paths) each get the web files once the lists are made.
ExitCode runBoard(Platform& platform, Console& console, std::string_view configFileName, RunState& state,
                  ConfigWarnings* warnings, const std::vector<std::string>& webDirectories = {});

// A file a run reads or writes, by the DOS path the run gives it.
struct RunFile {
  std::string path;
  bool written = false;
};

// Every file a run over `state` reads or writes when nothing goes wrong,
// step by step, so far as the steps `state` is through tell their paths:
// the configuration file once its name is taken, USERS.BBS once the setup
// is read, the rest once the configuration is. CONFIG.RA, which the run
// finds for itself and opens first, and the file-area headers, which only
// FILES.RA names, are not among them.
std::vector<RunFile> plannedFiles(const RunState& state);

// The drive (1 = A) whose free space the run checks: the output drive, a
// lower-case letter taken as its upper-case drive.
int outputDriveNumber(const Settings& settings);

// Writes every enabled list of `state` in the order of kLists, then the web
// files of `state.webFiles` from the same tables. The save of
// kelno.dat comes right before the bulletins of the list fed by the last
// callers and decides whether they are written; the history is taken first
// (into `state.lastTen`) unless the scans took it. False when the bulletins
// of at least one list could not be written. A history that cannot be read
// or saved costs only its own list (`state.lastTen` says so): the run ends
// with kConfigFault once the other lists and the web files are written.
bool generateLists(Platform& platform, Console& console, RunState& state);

}  // namespace kelno
