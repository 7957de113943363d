#include "config/config_keywords.h"

#include "platform/ascii.h"

namespace kelno {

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

}  // namespace kelno
