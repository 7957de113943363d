/*
 * Runs a Console over a FakePlatform and compares, byte for byte, what arrives as console text and
 * as error text, along with the number of screen clears. The table tests build a new temporary
 * directory, platform and console for each case, in that order because each takes the one before
 * it, so no output carries over. Where a row holds a lambda, one loop can make the same calls on
 * consoles set up differently: plain, quiet, or logging, which the constructor's third argument
 * selects.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>

#include "platform/printf_format.h"
#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

TEST(Console, QuietDropsProgressAndEndsFaultsAndWarningsWithALineFeed) {
  const std::string longName(600, 'n');  // past the formatter's small buffer
  struct Case {
    const char* label;
    // Takes the console as a parameter, since the rows are built before any console exists.
    std::function<void(Console&)> say;
    std::string loud;
    // The line feed is added once per call, not per row, and without a look at the last byte: two
    // warnings get two, and "end\n" becomes "end\n\n".
    std::string quiet;
  } cases[] = {
      {"progress", [](Console& c) { c.writeProgress("\n\xFE KELNO reading X..."); }, "\n\xFE KELNO reading X...", ""},
      {"printed progress", [](Console& c) { c.printProgress("#%d\r", 7); }, "#7\r", ""},
      // clang-format off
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
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const bool quiet : {false, true}) {
      TempDir dir;
      FakePlatform platform(dir.path());
      Console console(platform, quiet);
      c.say(console);
      // The platform counts clears apart from the text, so this call leaves the byte comparison
      // below as it was.
      console.clearScreen();
      EXPECT_BYTES(quiet ? c.quiet : c.loud, platform.console());
      EXPECT_EQ(quiet ? 0 : 1, platform.clears());
    }
  }
}

// The console is argument 1, so the format is 2 and its values start at 3.
void printThroughVprint(Console& console, const char* format, ...) KELNO_PRINTF_FORMAT(2, 3);
void printThroughVprint(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The list is good for one pass: after this call has read from it, only va_end may follow.
  console.vprintFault(format, args);
  va_end(args);
}

// Messages below, at and past the 512-byte first buffer, with the console's
// own framing bytes: the printf forms give exactly the formatted bytes.
TEST(Console, PrintedMessagesAreExactlyTheFormattedBytes) {
  struct Case {
    const char* label;
    std::string path;  // the %s of the message
  } cases[] = {
      {"short", "C:\\BBS\\USERS.BBS"},
      {"511 bytes in all", std::string(511 - 20, 'p')},
      {"512 bytes in all", std::string(512 - 20, 'p')},
      {"513 bytes in all", std::string(513 - 20, 'p')},
      {"long", std::string(5000, 'q') + "\xFE\xCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // 20 bytes besides the path: "\n\a\xFE KELNO open " and " #7\r\n".
    const std::string expected = "\n\a\xFE KELNO open " + c.path + " #7\r\n";
    // Guards the 20 in the table: 15 bytes stand before the path and 5 after it. With a closing
    // NUL, 511 bytes just fill a 512-byte buffer and 512 is the first length that does not fit, so
    // a changed message text would move the rows off that edge.
    ASSERT_EQ(c.path.size() + 20, expected.size());
    TempDir dir;
    FakePlatform platform(dir.path());
    Console console(platform);
    console.printProgress("\n\a\xFE KELNO open %s #%d\r\n", c.path.c_str(), 7);
    EXPECT_BYTES(expected, platform.console());
    // Without this the second message would be compared with the first still in front of it.
    platform.clearConsole();
    // A loud console adds no line feed to a fault, so the bytes expected of progress hold here
    // too.
    printThroughVprint(console, "\n\a\xFE KELNO open %s #%d\r\n", c.path.c_str(), 7);
    EXPECT_BYTES(expected, platform.console());
  }
}

TEST(Console, NulBytesGoOutAsTheyAre) {
  TempDir dir;
  FakePlatform platform(dir.path());
  Console console(platform);
  // The length is given because a string built from the literal alone would end at the NUL.
  console.writeProgress(std::string("a\0b", 3));
  console.printFault("%c|%s", '\0', std::string(600, 'z').c_str());  // a NUL from %c, in the long form
  EXPECT_BYTES(std::string("a\0b", 3) + std::string(1, '\0') + "|" + std::string(600, 'z'), platform.console());
}

// A logging console (a quiet run's) writes nothing to standard output:
// each fault and warning is one line on standard error, and the platform's
// last failure joins it when the message or its context names that file.
TEST(Console, LoggingWritesEachFaultAndWarningAsOneLogLine) {
  // A log line drops the leading line feeds, bell and block, starts with "kelno: " and ends in
  // exactly one line feed, even when the message brings its own. CP437 text comes out as UTF-8:
  // 0x82 becomes C3 A9.
  struct Case {
    const char* label;
    const char* missing;  // a file whose open fails first, or null
    std::function<void(Console&)> say;
    std::string log;  // "@" stands for the temporary directory
  } cases[] = {
      {"progress and screen are dropped", nullptr,
       [](Console& c) {
         c.writeProgress("\n\xFE KELNO reading X...");
         c.printProgress("#%d\r", 7);
         c.clearScreen();
       },
       ""},
      {"faults and warnings", nullptr,
       [](Console& c) {
         c.printFault("\n\a\xFE KELNO abort - %s", "x");
         c.writeWarning("\n\xFE KELNO - w\n");
       },
       "kelno: KELNO abort - x\nkelno: KELNO - w\n"},
      {"a fault on the file that failed", "USERS.BBS",
       [](Console& c) { c.printFault("\n\a\xFE KELNO abort - cannot open %s", "USERS.BBS"); },
       "kelno: KELNO abort - cannot open USERS.BBS (@/USERS.BBS: No such file or directory)\n"},
      {"a fault that names another file", "USERS.BBS",
       [](Console& c) { c.writeFault("\n\a\xFE KELNO abort - cannot open FILES.RA"); },
       "kelno: KELNO abort - cannot open FILES.RA\n"},
      {"a context names the file", "TOP.ans",
       [](Console& c) { c.writeFault("\n\n\a\xFE KELNO error writing top file.", "Calls: TOP.ans"); },
       "kelno: KELNO error writing top file. (Calls: TOP.ans, @/TOP.ans: No such file or directory)\n"},
      {"a context alone", nullptr, [](Console& c) { c.writeFault("\n\xFE e", "Calls: TOP.ans"); },
       "kelno: e (Calls: TOP.ans)\n"},
      {"a log warning", nullptr, [](Console& c) { c.writeLogWarning("KELNO.CFG line 3: Caf\x82"); },
       "kelno: warning: KELNO.CFG line 3: Caf\xC3\xA9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    FakePlatform platform(dir.path());
    platform.setEnv("KELNO_DRIVE_C", dir.path());
    // The directory is new and empty, so the open fails. It has to happen before the message,
    // which picks up the last failure at the time it is written.
    if (c.missing) {
      FileError error;
      EXPECT_EQ(nullptr, platform.openRead(c.missing, &error));
    }
    // Quiet is passed as false here, yet the console must report quiet: logging implies it.
    Console console(platform, false, true);
    EXPECT_TRUE(console.quiet());
    c.say(console);
    // The rows are built before the directory exists, so its path can replace the "@" only now.
    EXPECT_BYTES(test::onHost(c.log, dir), platform.errors());
    EXPECT_BYTES("", platform.console());
    EXPECT_EQ(0, platform.clears());
  }
}

// Only a logging console has the log's own warnings.
TEST(Console, LogWarningsOnlyWhenLogging) {
  for (const bool quiet : {false, true}) {
    TempDir dir;
    FakePlatform platform(dir.path());
    Console console(platform, quiet);
    // Neither console falls back to its ordinary text for such a warning: it is dropped, even on
    // the loud one.
    console.writeLogWarning("w");
    EXPECT_BYTES("", platform.errors());
    EXPECT_BYTES("", platform.console());
  }
}

}  // namespace
}  // namespace kelno
