/*
 * Checks the long and short colour sequences byte by byte: numbers appear in plain decimal, with
 * the attribute ahead of the colour, so {33, 1} gives "1;33".
 */
#include "bulletin/colour_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

TEST(ColourSequence, DecimalParametersWithoutPadding) {
  EXPECT_BYTES("\x1B[0;0;37;40m", colourSequence(TextColour{}, TextColour{40, 0}));
  EXPECT_BYTES("\x1B[0;1;33;44m", colourSequence(TextColour{33, 1}, TextColour{44, 0}));
  EXPECT_BYTES("\x1B[1;31m", shortColourSequence(TextColour{31, 1}));
  EXPECT_BYTES("\x1B[0;37m", shortColourSequence(TextColour{}));
}

}  // namespace
}  // namespace kelno
