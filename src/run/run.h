// The whole program, as one function over a platform, so that a test can run
// it in-process against a temporary directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/bbs_paths.h"
#include "config/config_warnings.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/exit_code.h"
#include "platform/fixed_text.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

inline constexpr const char* kBanner = "KELNO v2.50";
inline constexpr std::string_view kDefaultConfigFileName = "KELNO.CFG";
// The output drive must have this much free.
inline constexpr uint64_t kMinFreeKilobytes = 4;

// How far a run got: each stage is complete when the next one is set.
enum class RunStage { kStarted, kSetupRead, kConfigRead, kSpaceChecked, kScanned, kFinished };

// Everything the run keeps for its whole life, zero when it starts.
struct RunState {
  RunStage stage = RunStage::kStarted;
  FixedText<128> configFileName;
  Settings settings;
  BbsPaths paths;
  ListTables tables{};
  bool historyKept = false;  // kelno.dat held the table already and was not written
};

// Runs KELNO once with the command-line arguments after the program name and
// returns the exit code.
ExitCode runKelno(Platform& platform, const std::vector<std::string>& args);

// One run over the configuration file `configFileName`: the BBS setup, the
// configuration, the free space, the scans and the lists. A fault ends it
// with its code (its message printed); `state` then holds what was read up to
// there. `notes`, when given, collects the configuration's slips.
ExitCode runBoard(Platform& platform, Console& console, std::string_view configFileName, RunState& state,
                  ConfigWarnings* notes);

// The drive (1 = A) whose free space the run checks: the output drive, a
// lower-case letter taken as its upper-case drive.
int outputDriveNumber(const Settings& settings);

// Writes every enabled list in the order of kLists. LastTen's history steps
// come right before its bulletins and decide whether they are written. False
// when the bulletins of at least one list could not be written.
// `historyKept`, when given, says whether kelno.dat was left as it was.
bool generateLists(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, ListTables& tables, bool* historyKept = nullptr);

}  // namespace kelno
