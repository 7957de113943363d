/*
 * Builds the text of a sample KELNO.CFG in memory: fixed settings and remarks, a few lines filled
 * from the board and the options, and last one line for each entry of kLists. Those list lines get
 * their output names from the table through sampleOutputName, so a list added to kLists appears
 * even when the table has no row for it.
 */
#include "samplebbs/sample_config_text.h"

#include <cstdio>

#include "rank/list_kind.h"

namespace kelno::tools {

namespace {

struct SampleOutputName {
  std::string_view keyword;
  std::string_view name;
};
constexpr SampleOutputName kSampleOutputNames[] = {
    {"DownloadsK", "TOPDLK"}, {"DownloadsF", "TOPDLF"}, {"UploadsK", "TOPULK"},   {"UploadsF", "TOPULF"},
    {"Calls", "TOPCALL"},     {"Posters", "TOPPOST"},   {"LastTen", "LASTTEN"},   {"Files", "TOPFILES"},
    {"Totals", "TOTALS"},     {"Hours", "HOURS"},       {"NewUsers", "NEWUSERS"}, {"PostersMonth", "TOPMONTH"},
};

}  // namespace

std::string sampleOutputName(std::string_view keyword) {
  for (const SampleOutputName& out : kSampleOutputNames) {
    if (out.keyword == keyword) return std::string(out.name);
  }
  // A shorter keyword is taken whole. Two lists without a row must differ in their first eight
  // letters, or they would share one output name.
  return std::string(keyword.substr(0, 8));
}

std::string sampleConfigText(const SampleBoard& board, const SampleOptions& options) {
  std::string lines;
  auto line = [&lines](const std::string& text, const std::string& value = std::string()) {
    lines += text;
    lines += value;
    lines += "\r\n";
  };
  // The longest number line, "Days -2147483648", needs 17 bytes with its closing zero.
  char number[32];
  line("; KELNO configuration of ", board.bbsName);
  line("; Lines starting with a semicolon are remarks.");
  line("BBS ", board.bbsName);
  // A board without users has no valid sysop index, so its text has no Sysop line.
  if (board.sysop < board.users.size()) line("Sysop ", board.users[board.sysop].name);
  line("; Users left out of the lists besides the Sysop, one Exclude line each.");
  line("; Exclude Mail Robot");
  std::snprintf(number, sizeof number, "Box %d", options.box);
  line(number);
  line("Background black");
  line("Box_Color lblue");
  line("Title_Color yellow");
  line("Name_Color lcyan");
  line("K_Color white");
  line("Cls");
  line("Pause lgreen,white");
  line("; Only users who called within this many days count (0: every user).");
  std::snprintf(number, sizeof number, "Days %ld", static_cast<long>(options.days));
  line(number);
  line("; Hidden");
  line("; Alias");
  line("; LastArea 0");
  // One line per list, in the program's own order of the lists.
  for (const ListInfo& list : kLists) line(std::string(list.keyword) + " ", sampleOutputName(list.keyword));
  return lines;
}

}  // namespace kelno::tools
