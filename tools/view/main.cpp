// kelno-view: shows bulletins on a UTF-8 terminal or as an HTML page.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/host_files.h"
#include "view/terminal_render.h"
#include "view/view_command.h"

// Runs the view command on the arguments and prints what it collected, output before errors; a
// failed write of the output makes the exit code 1.
int main(int argc, char** argv) {
  // With an argc of 0 both ends meet at argv, giving an empty list.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  kelno::tools::writeStandardStreamsAsBytes();
  std::string out, err;
  const bool colour = kelno::tools::wantsColour(kelno::tools::standardOutputIsTerminal(), std::getenv("NO_COLOR"));
  const int code = kelno::tools::runViewCommand(args, &out, &err, colour);
  const bool written = kelno::tools::writeStandardOutput(out);
  std::fputs(err.c_str(), stderr);
  return written ? code : 1;
}
