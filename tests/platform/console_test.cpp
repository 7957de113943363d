#include "platform/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

TEST(Console, QuietDropsProgressAndEndsFaultsAndWarningsWithALineFeed) {
  const std::string longName(600, 'n');  // past the formatter's small buffer
  struct Case {
    const char* label;
    std::function<void(Console&)> say;
    std::string loud;
    std::string quiet;
  } cases[] = {
      {"progress", [](Console& c) { c.writeProgress("\n\xFE KELNO reading X..."); }, "\n\xFE KELNO reading X...", ""},
      {"printed progress", [](Console& c) { c.printProgress("#%d\r", 7); }, "#7\r", ""},
      {"fault", [](Console& c) { c.writeFault("\n\a\xFE KELNO abort - x"); }, "\n\a\xFE KELNO abort - x",
       "\n\a\xFE KELNO abort - x\n"},
      {"printed fault, long", [&](Console& c) { c.printFault("\n%s", longName.c_str()); }, "\n" + longName,
       "\n" + longName + "\n"},
      {"a fault that ends in a line feed gets one more", [](Console& c) { c.writeFault("end\n"); }, "end\n",
       "end\n\n"},
      {"warnings", [](Console& c) { c.printWarning("\n\xFE %s", "w1"); c.writeWarning("\n\xFE w2"); },
       "\n\xFE w1\n\xFE w2", "\n\xFE w1\n\n\xFE w2\n"},
      {"output", [](Console& c) { c.writeOutput("help\n"); }, "help\n", "help\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const bool quiet : {false, true}) {
      TempDir dir;
      FakePlatform platform(dir.path());
      Console console(platform, quiet);
      c.say(console);
      console.clearScreen();
      EXPECT_BYTES(quiet ? c.quiet : c.loud, platform.console());
      EXPECT_EQ(quiet ? 0 : 1, platform.clears());
    }
  }
}

}  // namespace
}  // namespace kelno
