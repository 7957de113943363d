#include "bulletin/bulletin_writer.h"
namespace kelno {
void writeBulletinHeader(BulletinPair&, const Settings&, std::string_view) {}
void writeBulletinRow(BulletinPair&, const Settings&, const TimeZoneRule&, const RankEntry&, ListKind, int) {}
void writeBulletinFooter(BulletinPair&, const Settings&) {}
}  // namespace kelno
