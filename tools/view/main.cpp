// kelno-view: shows bulletins on a UTF-8 terminal or as an HTML page.
#include <cstdio>
#include <string>
#include <vector>

#include "view/view_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  std::string out, err;
  const int code = kelno::tools::runViewCommand(args, &out, &err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputs(err.c_str(), stderr);
  return std::fflush(stdout) == 0 ? code : 1;
}
