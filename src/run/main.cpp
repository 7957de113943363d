#include <string>
#include <vector>

#include "host/host_platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  kelno::HostPlatform platform;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  return static_cast<int>(kelno::runKelno(platform, args));
}
