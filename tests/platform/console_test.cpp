#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

void printThroughVprint(Console& console, const char* format, ...) __attribute__((format(printf, 2, 3)));
void printThroughVprint(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console.vprint(format, args);
  va_end(args);
}

// Messages below, at and past the 512-byte first buffer, with the console's
// own framing bytes: print and vprint give exactly the formatted bytes.
TEST(Console, PrintAndVprintWriteExactlyTheFormattedBytes) {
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
    ASSERT_EQ(c.path.size() + 20, expected.size());
    TempDir dir;
    FakePlatform platform(dir.path());
    Console console(platform);
    console.print("\n\a\xFE KELNO open %s #%d\r\n", c.path.c_str(), 7);
    EXPECT_BYTES(expected, platform.console());
    platform.clearConsole();
    printThroughVprint(console, "\n\a\xFE KELNO open %s #%d\r\n", c.path.c_str(), 7);
    EXPECT_BYTES(expected, platform.console());
  }
}

TEST(Console, NulBytesGoOutAsTheyAre) {
  TempDir dir;
  FakePlatform platform(dir.path());
  Console console(platform);
  console.write(std::string("a\0b", 3));
  console.print("%c|%s", '\0', std::string(600, 'z').c_str());  // a NUL from %c, in the long form
  EXPECT_BYTES(std::string("a\0b", 3) + std::string(1, '\0') + "|" + std::string(600, 'z'), platform.console());
}

}  // namespace
}  // namespace kelno
