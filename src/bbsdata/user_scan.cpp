#include "bbsdata/user_scan.h"
namespace kelno {
bool selectUser(const uint8_t*, const Settings&, int32_t) { return false; }
std::string_view userDisplayName(const uint8_t*, const Settings&) { return {}; }
void scanUserFile(Platform&, Console&, const Settings&, const BbsPaths&, ListTables&) {}
}  // namespace kelno
