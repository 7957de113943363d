/*
 * Checks that abortRun writes its formatted message to the console in full and then ends the run
 * with the given exit code, which abortCode hands back for comparison.
 */
#include "platform/exit_code.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::abortCode;
using test::FakePlatform;
using test::TempDir;

TEST(AbortRun, PrintsTheMessageAndEndsTheRunWithItsCode) {
  struct Case {
    const char* label;
    ExitCode code;
    std::string path;
    std::string console;
  } cases[] = {
      // clang-format off
      {"a configuration fault", ExitCode::kConfigFault, "kelno.dat",
       "\n\a\xFE KELNO abort - cannot read kelno.dat"},
      {"a BBS file fault", ExitCode::kBbsFileFault, "C:\\BBS\\USERS.BBS",
       "\n\a\xFE KELNO abort - cannot read C:\\BBS\\USERS.BBS"},
      {"a message longer than 512 bytes", ExitCode::kBbsFileFault, std::string(600, 'd'),
       "\n\a\xFE KELNO abort - cannot read " + std::string(600, 'd')},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    FakePlatform platform(dir.path());
    Console console(platform);
    // Set right after abortRun, so it turns true only if that call comes back to its caller.
    bool returned = false;
    EXPECT_EQ(c.code, abortCode([&] {
                abortRun(console, c.code, "\n\a\xFE KELNO abort - cannot read %s", c.path.c_str());
                returned = true;
              }));
    EXPECT_FALSE(returned);
    // The console is a loud one, so no line feed follows the message.
    EXPECT_BYTES(c.console, platform.console());
  }
}

}  // namespace
}  // namespace kelno
