// What the configuration file sets, with its defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "config/colours.h"
#include "platform/ascii.h"
#include "platform/fixed_text.h"
#include "rank/list_kind.h"

namespace kelno {

// A name of an Exclude line. A value longer than a user's name field matches
// no name: it is kept cut to the field and marked, so that it never matches
// the name it was cut to.
struct ExcludedName {
  FixedText<36> name;  // 35 characters
  bool tooLong = false;
};

// The longest Collapse: a day.
inline constexpr int32_t kMaxCollapseMinutes = 1440;

struct Settings {
  int16_t boxStyle = kBoxDouble;
  TextColour boxColour;
  TextColour titleColour;
  TextColour nameColour;
  TextColour valueColour;
  TextColour background{40, 0};
  TextColour pausePromptColour;
  TextColour pauseKeyColour;
  bool clearScreen = false;
  bool pauseEnabled = false;
  bool includeHidden = false;
  bool useAlias = false;
  bool sysopGiven = false;
  FixedText<36> sysopName;                  // 35 characters
  std::vector<ExcludedName> excludedNames;  // in the order of their lines
  FixedText<41> bbsName;                    // 40 characters
  int32_t days = 0;
  int32_t collapseMinutes = 0;  // 0-1440; 0: every call of the last callers takes a place
  uint16_t lastArea = 0;
  std::array<bool, kListKindCount> listEnabled{};        // by listIndex()
  std::array<FixedText<64>, kListKindCount> outputName;  // 63 characters each
  char outputDrive = 0;                                  // fixed by the first output keyword
  char currentDrive = 0;                                 // upper-case letter, set by the run

  bool enabled(ListKind kind) const { return listEnabled[listIndex(kind)]; }

  // Whether an Exclude line names `name`, compared as the Sysop's name is
  // (ASCII letters ignoring case).
  bool excludes(std::string_view name) const {
    for (const ExcludedName& excluded : excludedNames) {
      if (!excluded.tooLong && equalIgnoreCase(name, excluded.name.view())) return true;
    }
    return false;
  }
};

}  // namespace kelno
