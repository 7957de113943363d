// One list's two bulletins, written from its table.
#pragma once

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/fixed_text.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

// Prints the list's progress text, sorts its table and replaces the list's
// .ans and .asc files in the bulletin directory, both together. A pair that
// cannot be written is reported with the list's error text and returns
// false; the old pair is then left as it was.
bool writeListBulletins(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                        const TimeZoneRule& zone, const ListInfo& list, RankTable& table);

// bulletinDir + the list's output name + `extension` (".ans", ".asc") in the
// 128-byte name field; false when it does not fit.
bool bulletinPath(const BbsPaths& paths, const Settings& settings, ListKind kind, std::string_view extension,
                  FixedText<128>& path);

}  // namespace kelno
