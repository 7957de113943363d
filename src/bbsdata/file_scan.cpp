#include "bbsdata/file_scan.h"
namespace kelno {
void scanFileAreas(Platform&, Console&, const Settings&, const BbsPaths&, RankTable&) {}
void scanAreaHeader(Platform&, Console&, const BbsPaths&, unsigned, RankTable&, int&) {}
}  // namespace kelno
