/*
 * Recognises the words of the configuration file and finds the nearest keyword for a misspelt one.
 * findKeyword answers with a pointer into kLists or kConfigOptions, whose row then tells the
 * parser what to set. nearestKeyword gathers the keywords of both tables and lets nearestName
 * measure them by edit distance; the colour warnings call nearestName with their own names.
 */
#include "config/config_keywords.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"

namespace kelno {

// A member pointer is set just where the kind needs it: the parser goes through `colour` for the
// two colour kinds and through `flag` for kFlag without a null check.
const std::array<ConfigOption, kConfigOptionCount> kConfigOptions = {{
    {"Background", OptionKind::kBackground, &Settings::background, nullptr, "the background stays"},
    {"Sysop", OptionKind::kSysopName, nullptr, nullptr, {}},
    {"Exclude", OptionKind::kExcludedName, nullptr, nullptr, {}},
    {"Box", OptionKind::kFrameStyle, nullptr, nullptr, {}},
    {"Box_Color", OptionKind::kForeground, &Settings::boxColour, nullptr, "the frame stays"},
    {"Title_Color", OptionKind::kForeground, &Settings::titleColour, nullptr, "the title stays"},
    {"Name_Color", OptionKind::kForeground, &Settings::nameColour, nullptr, "the names stay"},
    {"K_Color", OptionKind::kForeground, &Settings::valueColour, nullptr, "the values stay"},
    {"BBS", OptionKind::kBbsName, nullptr, nullptr, {}},
    {"Cls", OptionKind::kFlag, nullptr, &Settings::clearScreen, "every bulletin starts by clearing the screen"},
    {"Hidden", OptionKind::kFlag, nullptr, &Settings::includeHidden, "hidden users are counted"},
    {"Pause", OptionKind::kPause, nullptr, nullptr, {}},
    {"Alias", OptionKind::kFlag, nullptr, &Settings::useAlias, "aliases are shown in place of names"},
    {"Days", OptionKind::kDayCount, nullptr, nullptr, {}},
    {"LastArea", OptionKind::kAreaNumber, nullptr, nullptr, {}},
    {"Collapse", OptionKind::kMinutes, nullptr, nullptr, {}},
}};

std::optional<ConfigKeyword> findKeyword(std::string_view word) {
  for (const ListInfo& list : kLists) {
    if (equalIgnoreCase(list.keyword, word)) return ConfigKeyword{&list, nullptr};
  }
  for (const ConfigOption& option : kConfigOptions) {
    if (equalIgnoreCase(option.keyword, word)) return ConfigKeyword{nullptr, &option};
  }
  return std::nullopt;
}

namespace {

// The edit distance of `a` and `b`, ignoring ASCII case.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: before pass i, row[j] is the distance from the first
  // i - 1 letters of `a` to the first j of `b`. `diagonal` keeps the old row[j - 1], which the
  // pass has already overwritten. "Bux" against "Box" ends at 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same =
          foldAscii(static_cast<unsigned char>(a[i - 1])) == foldAscii(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string_view nearestName(std::string_view word, const std::vector<std::string_view>& names) {
  std::string_view best;
  std::size_t bestDistance = 0;
  for (const std::string_view name : names) {
    const std::size_t distance = editDistance(word, name);
    // Strictly smaller, so the earlier name wins a tie; an empty `best` means that no name has
    // been measured yet.
    if (best.empty() || distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  // The limit follows the length of the name found: "Box" (3 / 3) allows 1 change, "Collapse" (8 /
  // 3) allows 2, and "DownloadsK" (10 / 3 = 3) is held to 2.
  const std::size_t allowed = std::min<std::size_t>(2, std::max<std::size_t>(1, best.size() / 3));
  return bestDistance <= allowed ? best : std::string_view();
}

std::string_view nearestKeyword(std::string_view word) {
  std::vector<std::string_view> keywords;
  for (const ListInfo& list : kLists) keywords.push_back(list.keyword);
  for (const ConfigOption& option : kConfigOptions) keywords.push_back(option.keyword);
  return nearestName(word, keywords);
}

}  // namespace kelno
