#include "platform/log_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

// Each console message as a log shows it: no framing, no BEL, UTF-8 for the
// CP437 upper half, '?' for the other control bytes.
TEST(LogLine, MessageTextWithoutFramingInUtf8) {
  // Framing comes off the ends only: line feeds and BELs, then one block (0xFE) and one space
  // after it, so a second space stays. Inside the text a BEL vanishes, while each other control
  // byte, a line feed too, becomes one '?'.
  const struct {
    const char* label;
    std::string message;
    std::string text;
  } cases[] = {
      {"an abort", "\n\a\xFE KELNO abort - cannot open C:\\RA\\USERS.BBS",
       "KELNO abort - cannot open C:\\RA\\USERS.BBS"},
      {"two line feeds, two BELs", "\n\n\a\a\xFE KELNO abort - no cfg file", "KELNO abort - no cfg file"},
      {"no block", "\n\aKELNO abort - bad cfg option = Cals", "KELNO abort - bad cfg option = Cals"},
      {"framing after the text", "\n\nKELNO abort - read error on X\n\n\a", "KELNO abort - read error on X"},
      {"a block without a space", "\n\xFEKELNO", "KELNO"},
      {"only the first space goes", "\xFE  two", " two"},
      {"a BEL inside", "a\ab", "ab"},
      {"CP437 letters and a frame", "Caf\x82 \xCD\xBA", "Caf\xC3\xA9 \xE2\x95\x90\xE2\x95\x91"},
      {"a block inside stays, as a character", "a \xFE b", "a \xE2\x96\xA0 b"},
      {"control bytes", "a\tb\x1b[0mc\x7F\nd\re", "a?b?[0mc??d?e"},
      {"framing only", "\n\a\xFE \n", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_BYTES(c.text, logText(c.message));
  }
}

// Bytes from the host keep their valid UTF-8; every control (C0, DEL, C1)
// and every byte that is no UTF-8 is one '?', so a line stays one line of text.
TEST(LogLine, HostTextKeepsItsUtf8AndShowsEverythingElseAsAQuestionMark) {
  const struct {
    const char* label;
    std::string host;
    std::string text;
  } cases[] = {
      {"UTF-8 and controls", "/srv/bbs/caf\xC3\xA9/a\nb\x7F", "/srv/bbs/caf\xC3\xA9/a?b?"},
      {"the 8-bit CSI",
       "/srv/\x9B"
       "31m",
       "/srv/?31m"},
      {"the CSI as UTF-8, a C1 control",
       "/srv/\xC2\x9B"
       "31m",
       "/srv/?31m"},
      {"0xFE and 0xFF", "/srv/\xFE\xFF", "/srv/??"},
      {"a Latin-1 name", "/srv/caf\xE9", "/srv/caf?"},
      {"a cut sequence", "/srv/\xE2\x82", "/srv/??"},
      {"a four-byte character", "/srv/\xF0\x9F\x98\x80", "/srv/\xF0\x9F\x98\x80"},
      {"an over-long slash", "/srv/\xC0\xAF", "/srv/??"},
      {"ESC, BEL and a line feed", "-x\x1B[2J\a\nkelno: forged", "-x?[2J??kelno: forged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_BYTES(c.text, hostLogText(c.host));
  }
}

}  // namespace
}  // namespace kelno
