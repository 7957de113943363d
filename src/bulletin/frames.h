// The CP437 characters of the five frame styles.
#pragma once

namespace kelno {

struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, leftTee, rightTee, vertical, horizontal;
};

// The frame characters of one style; a style outside 0-4 is taken as 0.
FrameChars frameChars(int style);

}  // namespace kelno
