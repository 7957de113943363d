#include "samplebbs/sample_config_text.h"

#include <cstdio>

namespace kelno::tools {

std::string sampleConfigText(const SampleBoard& board, const SampleOptions& options) {
  std::string lines;
  auto line = [&lines](const std::string& text, const std::string& value = std::string()) {
    lines += text;
    lines += value;
    lines += "\r\n";
  };
  char number[32];
  line("; KELNO configuration of ", board.bbsName);
  line("; Lines starting with a semicolon are remarks.");
  line("BBS ", board.bbsName);
  if (board.sysop < board.users.size()) line("Sysop ", board.users[board.sysop].name);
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
  for (const SampleOutputName& out : kSampleOutputNames) line(std::string(out.keyword) + " ", out.name);
  return lines;
}

}  // namespace kelno::tools
