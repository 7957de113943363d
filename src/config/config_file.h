// KELNO.CFG: one keyword per line, ';' comment lines.
#pragma once

#include <optional>
#include <string_view>

#include "config/config_notes.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/exit_code.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

// The keywords that are not a list's own.
enum class ConfigOption {
  kBackground,
  kSysop,
  kBox,
  kBoxColour,
  kTitleColour,
  kNameColour,
  kValueColour,
  kBbs,
  kCls,
  kHidden,
  kPause,
  kAlias,
  kDays,
  kLastArea,
};

// A recognised keyword: a list's (list set) or another option.
struct ConfigKeyword {
  const ListInfo* list = nullptr;
  ConfigOption option = ConfigOption::kBackground;
};

// Parses the file at `path` into `settings`, which must hold its defaults
// with currentDrive set and outputDrive 0. Returns kDone when parsed and
// complete, kConfigFault after a reported fault or when the file cannot be
// opened (also reported). A LastTen line is a fault unless the LASTCALL.BBS
// path fits its field (`lastCallPathFits`). `notes`, when given, collects
// the slips of the lines read (line numbers from 1); it changes nothing else.
ExitCode parseConfigFile(Platform& platform, Console& console, std::string_view path, bool lastCallPathFits,
                         Settings& settings, ConfigNotes* notes = nullptr);

// The keyword equal to `word` ignoring ASCII case (whole words only), or none.
std::optional<ConfigKeyword> findKeyword(std::string_view word);

// Fixes outputDrive from an output keyword's value: its first character when
// the second is a colon, else currentDrive.
void noteOutputDrive(std::string_view value, Settings& settings);

}  // namespace kelno
