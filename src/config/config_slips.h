// Configuration lines that the program reads otherwise than their writer
// most likely meant: a colour that names nothing, "Hidden no", a remark after
// an output name, a bulletin name DOS cannot open. Only the check looks for
// them; each note says what the program does instead.
#pragma once

#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/config_notes.h"
#include "config/settings.h"

namespace kelno {

// Notes the slips of line `line` once it has been applied: `keyword` with its
// value as the parser took it (`hasValue` false when nothing follows the
// keyword), `settings` as the line left them.
void noteConfigSlips(const ConfigKeyword& keyword, bool hasValue, std::string_view value,
                     const Settings& settings, int line, ConfigNotes& notes);

// Why DOS cannot open the bulletins of output name `name` (the program adds
// ".ans" and ".asc"), or empty when it can.
std::string dosBulletinNameFault(std::string_view name);

}  // namespace kelno
