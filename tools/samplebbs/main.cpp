// kelno-samplebbs: writes a made-up BBS for KELNO to run on.
#include <cstdio>
#include <string>
#include <vector>

#include "common/host_files.h"
#include "samplebbs/sample_bbs_command.h"

// Builds an empty argument list when argc is 0, and otherwise drops the program name. A failed
// flush of standard output makes the exit code 1 even after success.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  kelno::tools::writeStandardStreamsAsBytes();
  std::string out, err;
  const int code = kelno::tools::runSampleCommand(args, kelno::tools::localNow(), &out, &err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return std::fflush(stdout) == 0 ? code : 1;
}
