/*
 * Checks shownText in two passes: one string of all 256 byte values against an expectation built
 * by rule, then a table of short texts against literal results. Input and expected text have the
 * same length in both, so a dropped or doubled byte fails too.
 */
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

TEST(ShownText, ControlBytesAndDeleteBecomeQuestionMarksOneForOne) {
  // Every byte value once, in order: 0x00-0x1F and 0x7F change, nothing else.
  std::string all;
  std::string expected;
  // The counter is an int so that it can reach 256 and end the loop.
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
    expected.push_back(b < 0x20 || b == 0x7F ? '?' : static_cast<char>(b));
  }
  EXPECT_BYTES(expected, shownText(all));

  struct Case {
    const char* label;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name", "Ann Able", "Ann Able"},
      {"empty", "", ""},
      {"keyboard remapping", "\x1B[2J\x1B[13;\"DEL *.*\";13p", "?[2J?[13;\"DEL *.*\";13p"},
      {"pause, stop, clear, bell",
       "a\x01"
       "b\x1A"
       "c\x0C"
       "d\x07",
       "a?b?c?d?"},
      {"line ends", "one\r\ntwo", "one??two"},
      {"delete", "x\x7Fy", "x?y"},
      {"CP437 letters and frames kept", "J\x81rgen \xC9\xCD\xBB \xFF", "J\x81rgen \xC9\xCD\xBB \xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_BYTES(c.shown, shownText(c.text));
  }
}

}  // namespace
}  // namespace kelno
