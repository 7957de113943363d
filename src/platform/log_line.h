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

// The program's own CP437 text (no framing) for a log line: the upper half
// as UTF-8, each control byte as '?'.
std::string ownLogText(std::string_view text);

// Text from the host (a host path, an argument, an environment value, the
// system's reason) for a log line: valid UTF-8 as it is, each control
// character (C0, DEL, C1) and each byte that is no UTF-8 as '?'.
std::string hostLogText(std::string_view text);

}  // namespace kelno
