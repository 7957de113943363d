#include "bbsdata/history.h"
namespace kelno {
HistoryLoad loadHistory(Platform&, RankTable&) { return HistoryLoad::kMissing; }
void mergeLastCallers(Platform&, const Settings&, const TimeZoneRule&, const LocalDateTime&, bool, RankTable&) {}
bool saveHistory(Platform&, const RankTable&) { return true; }
}  // namespace kelno
