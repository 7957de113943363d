#include "config/config_keywords.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ascii.h"

namespace kelno {
namespace {

// The name a match stands for: the list's keyword or the option's.
std::string matchedKeyword(std::string_view word) {
  const std::optional<ConfigKeyword> match = findKeyword(word);
  if (!match) return "<none>";
  if (match->list) return std::string(match->list->keyword);
  return std::string(match->option->keyword);
}

TEST(ConfigKeywords, FoundWholeIgnoringAsciiCase) {
  // All 23 keywords, as the file spells them.
  for (const char* keyword :
       {"Background", "Sysop",     "Box",         "UploadsK",   "DownloadsK", "Calls",      "Posters", "Files",
        "LastTen",    "Box_Color", "Title_Color", "Name_Color", "K_Color",    "BBS",        "Cls",     "Hidden",
        "Pause",      "Alias",     "Days",        "LastArea",   "UploadsF",   "DownloadsF", "Exclude"}) {
    SCOPED_TRACE(keyword);
    EXPECT_EQ(keyword, matchedKeyword(keyword));
  }
  EXPECT_EQ(ListKind::kLastTen, findKeyword("lastten")->list->kind);
  EXPECT_EQ(&Settings::valueColour, findKeyword("K_COLOR")->option->colour);
  struct Case {
    const char* word;
    const char* keyword;
  } cases[] = {
      {"box", "Box"},         {"BOX_COLOR", "Box_Color"},   {"lastten", "LastTen"}, {"k_color", "K_Color"},
      {"bbs", "BBS"},         {"DOWNLOADSF", "DownloadsF"}, {"Bo", "<none>"},       {"Box_", "<none>"},
      {"Boxx", "<none>"},     {"Box ", "<none>"},           {"BBS:", "<none>"},     {"K-Color", "<none>"},
      {"", "<none>"},         {"Box\t2", "<none>"},         {"Calls\n", "<none>"},  {"EXCLUDE", "Exclude"},
      {"Excludes", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.keyword, matchedKeyword(c.word));
  }
}

// The parse and the warnings take a row's fields by its kind; a row without
// them would set or show nothing.
TEST(ConfigKeywords, EachRowCarriesWhatItsKindNeeds) {
  for (const ConfigOption& option : kConfigOptions) {
    SCOPED_TRACE(std::string(option.keyword));
    const bool colour = option.kind == OptionKind::kForeground || option.kind == OptionKind::kBackground;
    const bool flag = option.kind == OptionKind::kFlag;
    EXPECT_EQ(colour, option.colour != nullptr);
    EXPECT_EQ(flag, option.flag != nullptr);
    EXPECT_EQ(colour || flag, !option.effect.empty());
  }
}

// findKeyword looks at the lists first: no keyword may stand in both tables,
// nor twice in one.
TEST(ConfigKeywords, NoKeywordTwice) {
  for (std::size_t i = 0; i < kConfigOptions.size(); ++i) {
    SCOPED_TRACE(std::string(kConfigOptions[i].keyword));
    for (std::size_t j = i + 1; j < kConfigOptions.size(); ++j) {
      EXPECT_FALSE(equalIgnoreCase(kConfigOptions[i].keyword, kConfigOptions[j].keyword));
    }
    for (const ListInfo& list : kLists) EXPECT_FALSE(equalIgnoreCase(kConfigOptions[i].keyword, list.keyword));
  }
}

// The keyword an unknown word most likely meant: one slip of a letter or
// two in a long word, ignoring case; a word far from all of them gets none.
TEST(ConfigKeywords, NearestKeywordToAWordThatIsNone) {
  const struct {
    const char* word;
    const char* nearest;  // "" for none
  } cases[] = {
      {"Title_Colr", "Title_Color"},
      {"title_colour", "Title_Color"},
      {"Cals", "Calls"},
      {"DownloadF", "DownloadsF"},
      {"LastTenn", "LastTen"},
      {"Uploadsk", "UploadsK"},
      {"Colour_Of_Titles", ""},
      {"xyz", ""},
      {"", ""},
      {"BBS_Name", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(std::string(c.nearest), std::string(nearestKeyword(c.word)));
  }
}

}  // namespace
}  // namespace kelno
