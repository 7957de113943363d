/*
 * Runs the program over the host platform and exits with runKelno's code.
 */
#include <memory>
#include <string>
#include <vector>

#include "host/host_platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  kelno::HostPlatform platform;
  // Skips the program name; with argc 0 both ends are argv, an empty list.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  // The preview directory's platform starts where the program started.
  const kelno::PlatformMaker makePlatform = [] {
    return std::unique_ptr<kelno::Platform>(std::make_unique<kelno::HostPlatform>("."));
  };
  return static_cast<int>(kelno::runKelno(platform, args, makePlatform));
}
