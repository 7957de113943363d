// kelno --check: a whole run that writes nothing, then a report of what it
// found. One item per line, each starting with its kind:
//   KELNO v2.50 check of CONFIGFILE
//   drive L: HOSTDIR (KELNO_DRIVE_L | default)[, missing | , not a directory]
//   current drive: L:
//   time zone: TZ "TEXT" | time zone: TZ not set, ...
//   read|write ROLE DOSPATH -> HOSTPATH: STATE[ (the run does not get to it)]
//   LASTCALL.BBS: N calls since the newest in kelno.dat | ..., every call of the file (no kelno.dat yet)
//                 | ... from its last record (it holds calls of more than one day)
//   MSGHDR.BBS: N messages of this month counted, of M
//   free space: drive L: N K (4 K needed) | ... unknown (...)
//   warning: ...   (a configuration line taken otherwise than meant; "CONFIGFILE line N: " where it has a line;
//                  a Sysop who is no user; a LASTCALL.BBS of more than one day or not of whole records;
//                  a user file of an older BBS version; a Totals row that shows "-", a TIMELOG.BBS
//                  not read, a missing message base, JAM areas in MESSAGES.RA)
//   hint: ...      (a host path given for a DOS one, a drive that is missing)
//   result: CODE, ...
// ROLE is setup, config, users, areas, header, callers, history, sysinfo,
// timelog, msginfo, msghdr, bulletin or file. The run's own fault messages come before the report, each followed
// by a line feed. Quiet, only the warning and hint lines are printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/exit_code.h"
#include "platform/platform.h"
#include "run/board_run.h"

namespace kelno {

// Checks the board as a run over `configFileName` would see it and prints the
// report on `console`. Returns the code the run would end with. A quiet
// console gets nothing: the run's faults, the warnings and the hints go to
// standard error as log lines ("kelno: warning: ...", "kelno: hint: ...").
ExitCode checkBoard(Platform& platform, Console& console, std::string_view configFileName,
                    const std::vector<std::string>& webDirectories = {});

// The warnings the check gives about a board, after a run over it that left
// `state` and collected `warnings`: each as the text of a log line (UTF-8,
// "warning: " left out), in the order of the check's lines. The hint about a
// kelno.dat beside the configuration file is among them; the lock's are not
// (the run says what it finds of its locks).
std::vector<std::string> boardWarnings(Platform& platform, const RunState& state, const ConfigWarnings& warnings);

// A quiet run's log (a logging `console`) gives each of boardWarnings as a
// line "kelno: warning: ...", once a run. `said` holds the texts the run
// before logged (a watch's): one that is there again is not logged again,
// and `said` becomes this run's.
void logBoardWarnings(Platform& platform, Console& console, const RunState& state, const ConfigWarnings& warnings,
                      std::vector<std::string>& said);

}  // namespace kelno
