// The keywords of KELNO.CFG. A list's keyword is its row of kLists; every
// other keyword is a row of kConfigOptions, which says how its value is read
// and what it sets. The parse and the check's warnings both take them from
// here.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "config/colours.h"
#include "config/settings.h"
#include "rank/list_kind.h"

namespace kelno {

// How an option's value is read. An absent value reads like an empty one,
// except where a kind says otherwise.
enum class OptionKind {
  kForeground,    // a foreground colour name, into `colour`; no value keeps it
  kBackground,    // a background colour name, into `colour`; no value keeps it
  kFlag,          // turns `flag` on, whatever follows
  kPause,         // turns the pause on; a value names the prompt's colour, after a comma the key's
  kFrameStyle,    // a number, the frame style 0-4; any other is the double frame
  kDayCount,      // a number of 32 bits
  kMinutes,       // a number read as kDayCount is, 0-1440; any other keeps 0
  kAreaNumber,    // a number, its low 16 bits
  kSysopName,     // text that must be there and fit its field
  kExcludedName,  // text added to the excluded names; an empty one names nobody
  kBbsName,       // text that must be there, cut to its field
};

struct ConfigOption {
  std::string_view keyword;  // as the file spells it; matched ignoring ASCII case
  OptionKind kind;
  TextColour Settings::*colour;  // kForeground, kBackground: the colour it sets
  bool Settings::*flag;          // kFlag: the switch it turns on
  // For the check's warnings: what keeps its colour when the name sets none
  // (kForeground, kBackground), or what being on does (kFlag).
  std::string_view effect;
};

inline constexpr int kConfigOptionCount = 16;

// The keywords that are not a list's, in no order that matters.
extern const std::array<ConfigOption, kConfigOptionCount> kConfigOptions;

// A recognised keyword: a list's, or another option's. One of the two is set.
struct ConfigKeyword {
  const ListInfo* list = nullptr;
  const ConfigOption* option = nullptr;
};

// The keyword equal to `word` ignoring ASCII case (whole words only), or none.
std::optional<ConfigKeyword> findKeyword(std::string_view word);

// The keyword, as the file spells it, nearest to `word` that is none: the
// fewest letters added, dropped or changed, ignoring ASCII case (the first of
// the table's order on a tie). Empty when even that one differs in more than
// a third of its letters, or in more than two.
std::string_view nearestKeyword(std::string_view word);

// The name of `names` nearest to `word` by the same rule, or empty.
std::string_view nearestName(std::string_view word, const std::vector<std::string_view>& names);

}  // namespace kelno
