// A console message as one line of a log (the journal, cron's mail): the
// text alone, in UTF-8, with no byte a log would show as unprintable.
#pragma once

#include <string>
#include <string_view>

namespace kelno {

// `message` without its framing (the line feeds and BEL bytes around it, the
// 0xFE block and the space after it), BEL bytes dropped, CP437 bytes above
// 0x7F as UTF-8 and every other control byte as '?'.
std::string logText(std::string_view message);

// Host text (a host path, the system's reason) for a log line: its bytes as
// they are, but each control byte as '?'.
std::string hostLogText(std::string_view text);

}  // namespace kelno
