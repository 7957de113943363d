#include "bulletin/list_generation.h"
namespace kelno {
const ListKind kGenerationOrder[kListKindCount] = {
    ListKind::kDownloadsK, ListKind::kDownloadsF, ListKind::kUploadsK, ListKind::kUploadsF,
    ListKind::kCalls,      ListKind::kPosters,    ListKind::kLastTen,  ListKind::kFiles};
void generateLists(Platform&, Console&, const Settings&, const BbsPaths&, const TimeZoneRule&, ListTables&) {}
void generateList(Platform&, Console&, const Settings&, const BbsPaths&, const TimeZoneRule&, ListKind, RankTable&) {}
}  // namespace kelno
