// Sizes and field offsets of the records that the program reads and writes.
// All integers little-endian; texts are length-prefixed (one length byte,
// then the characters) unless stated otherwise. Only the fields used here are
// named; every other byte of a record is ignored.
#pragma once

#include <cstddef>

namespace kelno {

// clang-format off

// CONFIG.RA: only its first 6331 bytes, the setup record, are read.
namespace setup_record {
inline constexpr std::size_t kSize = 6331;
inline constexpr std::size_t kVersion = 0;         // uint16: the BBS version that wrote it, 0x0250 for 2.50
inline constexpr unsigned kFirstVersion2 = 0x0200; // 2.0; below it, a 1.x setup
inline constexpr std::size_t kBulletinDir = 812;   // text, field of 128 bytes
inline constexpr std::size_t kUserDir = 995;       // text, field of 64 bytes
inline constexpr std::size_t kFileBaseDir = 3089;  // text, field of 128 bytes
inline constexpr std::size_t kBulletinDirField = 128;
inline constexpr std::size_t kUserDirField = 64;
inline constexpr std::size_t kFileBaseDirField = 128;
}  // namespace setup_record

// USERS.BBS: 1016-byte records back to back, no header.
namespace user_record {
inline constexpr std::size_t kSize = 1016;
inline constexpr std::size_t kName = 0;            // text, field of 36 bytes
inline constexpr std::size_t kHandle = 266;        // text, field of 36 bytes
inline constexpr std::size_t kTextField = 36;
inline constexpr std::size_t kLastCallDate = 425;  // text "MM-DD-YY", field of 9 bytes
inline constexpr std::size_t kDateField = 9;
inline constexpr std::size_t kFlagsA = 434;        // bit 0: deleted
inline constexpr std::size_t kFlagsB = 435;        // bit 3: hidden
inline constexpr std::size_t kMessagesPosted = 448;  // uint16
inline constexpr std::size_t kCalls = 456;           // int32
inline constexpr std::size_t kFilesUploaded = 460;   // int32
inline constexpr std::size_t kFilesDownloaded = 464; // int32
inline constexpr std::size_t kKbUploaded = 468;      // int32
inline constexpr std::size_t kKbDownloaded = 472;    // int32
inline constexpr std::size_t kFirstCallDate = 887; // text "MM-DD-YY", field of 9 bytes
inline constexpr std::size_t kLastCallCentury = 985; // 2.6x: text "19" or "20", field of 3 bytes; 2.50: zeros
inline constexpr std::size_t kCenturyField = 3;
inline constexpr unsigned kDeletedBit = 0x01;
inline constexpr unsigned kHiddenBit = 0x08;
}  // namespace user_record

// USERS.BBS of the 1.x versions: 158-byte records of another layout, not read.
namespace old_user_record {
inline constexpr std::size_t kSize = 158;
}  // namespace old_user_record

// LASTCALL.BBS: 118-byte records back to back.
namespace lastcall_record {
inline constexpr std::size_t kSize = 118;
inline constexpr std::size_t kName = 1;       // text, field of 36 bytes
inline constexpr std::size_t kHandle = 37;    // text, field of 36 bytes
inline constexpr std::size_t kTextField = 36;
inline constexpr std::size_t kCallTime = 111; // text "HH:MM", field of 6 bytes
inline constexpr std::size_t kTimeField = 6;
inline constexpr std::size_t kCallFlags = 117;  // bit 0: hidden caller
inline constexpr unsigned kHiddenBit = 0x01;
}  // namespace lastcall_record

// FILES.RA: 168-byte records, one per file area, numbered from 1.
namespace area_record {
inline constexpr std::size_t kSize = 168;
inline constexpr std::size_t kNumber = 0;  // uint16: the area's number; 0 (older files): its position
inline constexpr std::size_t kName = 4;    // text; runs at most to the record's end
}  // namespace area_record

// HDR\fdbN.hdr: 194-byte records, one per file of area N.
namespace file_header_record {
inline constexpr std::size_t kSize = 194;
inline constexpr std::size_t kFileName = 0;        // text, field of 36 bytes
inline constexpr std::size_t kNameField = 36;
inline constexpr std::size_t kDownloadCount = 69;  // uint16
inline constexpr std::size_t kFlags = 71;          // mask 0x2B excludes the file
inline constexpr unsigned kExcludeMask = 0x2B;
}  // namespace file_header_record

// SYSINFO.BBS: one 168-byte record.
namespace sysinfo_record {
inline constexpr std::size_t kSize = 168;
inline constexpr std::size_t kTotalCalls = 0;  // int32: calls since the board was set up
}  // namespace sysinfo_record

// TIMELOG.BBS of versions 2.0x-2.5x: one 71-byte record; a file of any other
// size is of a layout not read here.
namespace timelog_record {
inline constexpr std::size_t kSize = 71;
inline constexpr std::size_t kStartDate = 0;      // text "MM-DD-YY", field of 9 bytes
inline constexpr std::size_t kDateField = 9;
inline constexpr std::size_t kBusyPerHour = 9;    // uint16 each, hours 0-23: minutes of calls ended in that hour
inline constexpr std::size_t kHours = 24;
}  // namespace timelog_record

// MSGINFO.BBS of the Hudson message base: one 406-byte record.
namespace msginfo_record {
inline constexpr std::size_t kSize = 406;
inline constexpr std::size_t kTotalMessages = 4;  // uint16
}  // namespace msginfo_record

// MSGHDR.BBS of the Hudson message base: 187-byte records, one per message.
namespace msghdr_record {
inline constexpr std::size_t kSize = 187;
inline constexpr std::size_t kAttributes = 24;  // bits below
inline constexpr std::size_t kPostDate = 33;    // text "MM-DD-YY", field of 9 bytes
inline constexpr std::size_t kDateField = 9;
inline constexpr std::size_t kFrom = 78;        // text, field of 36 bytes
inline constexpr std::size_t kTextField = 36;
inline constexpr unsigned kDeletedBit = 0x01;
inline constexpr unsigned kNetmailBits = 0x06;  // unmoved netmail, netmail
inline constexpr unsigned kPrivateBit = 0x08;
inline constexpr unsigned kLocalBit = 0x40;
}  // namespace msghdr_record

// MESSAGES.RA: 224-byte records, one per message area.
namespace message_area_record {
inline constexpr std::size_t kSize = 224;
inline constexpr std::size_t kKind = 47;  // bit 7: a JAM area, kept outside the Hudson base
inline constexpr unsigned kJamBit = 0x80;
}  // namespace message_area_record

// kelno.dat: eleven RankEntry records of 40 bytes: a 36-byte NUL-terminated
// name, then a signed 32-bit value (a time stamp in seconds since 1970).
namespace history_record {
inline constexpr std::size_t kSize = 40;
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kNameField = 36;
inline constexpr std::size_t kValue = 36;
inline constexpr std::size_t kCount = 11;
inline constexpr std::size_t kFileSize = kSize * kCount;  // 440
}  // namespace history_record

// clang-format on

}  // namespace kelno
