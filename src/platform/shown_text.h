// Text from the BBS's files as the program shows it. Names, handles, file
// names and area names are chosen by callers; a control byte in one would
// reach every terminal that shows a bulletin or the console.
#pragma once

#include <string>
#include <string_view>

namespace kelno {

// `text` with every byte below 0x20 and the byte 0x7F replaced by '?', one
// for one, so columns stay where they are. Bytes 0x80-0xFF (CP437) are kept.
std::string shownText(std::string_view text);
// Appends shownText(text) to `out`, without a string of its own.
void appendShownText(std::string& out, std::string_view text);

// `text` between double quotes, as a report or a warning quotes a value.
std::string quoted(std::string_view text);

}  // namespace kelno
