#include "bbsdata/record_text.h"
namespace kelno {
std::string_view unpackString(const uint8_t*, std::size_t) { return {}; }
DateFields parseDate(std::string_view) { return {}; }
TimeFields parseTime(std::string_view) { return {}; }
int32_t dayNumber(int16_t, int16_t, int16_t) { return 0; }
}  // namespace kelno
