#include "bulletin/frames.h"

#include "config/colours.h"

namespace kelno {

namespace {

constexpr FrameChars kFrames[kBoxStyleCount] = {
    // corners TL TR BL BR, T-pieces left right, vertical, horizontal
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCC', '\xB9', '\xBA', '\xCD'},  // double
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC3', '\xB4', '\xB3', '\xC4'},  // single
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xC6', '\xB5', '\xB3', '\xCD'},  // double horizontal, single vertical
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC7', '\xB6', '\xBA', '\xC4'},  // single horizontal, double vertical
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},                          // blank
};

}  // namespace

FrameChars frameChars(int style) { return kFrames[(style >= 0 && style < kBoxStyleCount) ? style : kBoxDouble]; }

}  // namespace kelno
