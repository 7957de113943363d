// The board's own heading of a bulletin that KELNO wrote: the first centred
// line inside the frame at its top, which holds the BBS's name.
#pragma once

#include <string>

#include "bulletin/bulletin_screen.h"

namespace kelno {

// The heading's glyphs without the frame and the blanks around them. Empty
// when the screen's first row is not the top of a frame in one of the box
// styles, or when the line inside it is blank.
std::u32string bulletinHeading(const Screen& screen);

}  // namespace kelno
