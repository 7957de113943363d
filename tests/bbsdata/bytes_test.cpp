#include "bbsdata/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kelno {
namespace {

// Four bytes as they stand in a file, and the 16- and 32-bit values that
// start at the first of them.
struct Row {
  const char* label;
  uint8_t bytes[4];
  uint16_t value16;
  uint32_t value32;
};

const Row kRows[] = {
    {"zero", {0x00, 0x00, 0x00, 0x00}, 0x0000, 0x00000000},
    {"the low byte comes first", {0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201},
    {"one in the lowest byte only", {0x01, 0x00, 0x00, 0x00}, 0x0001, 0x00000001},
    {"one in the highest byte only", {0x00, 0x00, 0x00, 0x01}, 0x0000, 0x01000000},
    {"the top bit of each byte", {0x80, 0x80, 0x80, 0x80}, 0x8080, 0x80808080},
    {"the top bit of the value only", {0x00, 0x80, 0x00, 0x80}, 0x8000, 0x80008000},
    {"bytes above 0x7F", {0xFF, 0xFE, 0xFD, 0xFC}, 0xFEFF, 0xFCFDFEFF},
    {"all ones", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFFFFFF},
};

std::string asText(const uint8_t* bytes, std::size_t n) { return std::string(reinterpret_cast<const char*>(bytes), n); }

TEST(Bytes, DecodesLittleEndianInBothWidths) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    // Buffers of exactly the width, so that a read past it is caught by the
    // address sanitizer.
    const std::vector<uint8_t> two(row.bytes, row.bytes + 2);
    const std::vector<uint8_t> four(row.bytes, row.bytes + 4);
    EXPECT_EQ(row.value16, decodeFixed16(two.data()));
    EXPECT_EQ(row.value32, decodeFixed32(four.data()));
  }
  // A counter with the top bit set reads back as the negative value it was.
  const uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(-1, static_cast<int32_t>(decodeFixed32(minusOne)));
}

TEST(Bytes, EncodesLittleEndianInBothWidthsAndTouchesNothingElse) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    // Guard bytes on either side of the field.
    const std::string guards(6, '\xAA');
    uint8_t buffer[6];
    std::memcpy(buffer, guards.data(), sizeof(buffer));
    encodeFixed16(buffer + 1, row.value16);
    EXPECT_BYTES(std::string(guards).replace(1, 2, asText(row.bytes, 2)), asText(buffer, sizeof(buffer)));
    std::memcpy(buffer, guards.data(), sizeof(buffer));
    encodeFixed32(buffer + 1, row.value32);
    EXPECT_BYTES(std::string(guards).replace(1, 4, asText(row.bytes, 4)), asText(buffer, sizeof(buffer)));
  }
}

}  // namespace
}  // namespace kelno
