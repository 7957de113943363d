/*
 * Checks the reading and writing of text fields that start with a length byte, and the dates,
 * times and day numbers worked out from text. Most tests run a table of cases through one
 * function, with SCOPED_TRACE naming the row that failed. The field tests also place known bytes
 * beyond the field, so a read or write past its end changes the result. The day number tests pin
 * two absolute values, then check differences and a long run of consecutive days.
 */
#include "bbsdata/record_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::RecordBuilder;

// A field of n bytes holds the length byte and at most n - 1 characters, so the text is as long as
// the smaller of the length and n - 1. With 9 bytes and a length of 255 it is the 8 characters
// "12-31-93", although XYZ follows in the record.
TEST(RecordTextUnpack, TakesTheCountedCharactersCutAtTheCapacity) {
  struct Case {
    const char* label;
    std::size_t fieldSize;
    uint8_t length;
    std::string stored;  // the bytes after the length byte
    std::string expected;
  } cases[] = {
      {"length 0 is the empty text", 36, 0, "leftover", ""},
      {"shorter than the field", 36, 3, "Bobxyz", "Bob"},
      {"exactly the capacity", 36, 35, std::string(35, 'n') + "after", std::string(35, 'n')},
      {"one over the capacity is cut", 36, 36, std::string(40, 'o'), std::string(35, 'o')},
      {"length 255 in a 9-byte field", 9, 255, "12-31-93XYZ", "12-31-93"},
      {"a one-byte field holds nothing", 1, 5, "abcde", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The record is longer than the field, so a read past it would show.
    RecordBuilder record(64);
    record.setByte(0, c.length);
    for (std::size_t i = 0; i < c.stored.size(); ++i) record.setByte(1 + i, static_cast<uint8_t>(c.stored[i]));
    const std::string before = record.bytes();
    const std::string_view text = unpackString(record.data(), c.fieldSize);
    EXPECT_EQ(c.expected, text);
    // Text that is not empty must point straight at byte 1 of the record: it is a view, not a
    // copy, so the record has to outlive it. Where an empty view points is left open.
    if (!text.empty()) {
      EXPECT_EQ(static_cast<const void*>(record.data() + 1), static_cast<const void*>(text.data()));
    }
    EXPECT_EQ(before, record.bytes());  // the record is read, never changed
  }
}

// With a size of 0 even the length byte lies outside the field, so the 7 must not count as a
// length.
TEST(RecordTextUnpack, EmptyFieldGivesEmptyText) {
  const uint8_t field[1] = {7};
  EXPECT_TRUE(unpackString(field, 0).empty());
}

// The length byte written is the smallest of the text size, the field size less 1, and 255, the
// most one byte can hold. In the 300-byte field that gives 1 length byte, 255 characters and 44
// zeros.
TEST(RecordTextPack, WritesTheLengthTheCharactersAndZerosWithinTheFieldOnly) {
  struct Case {
    const char* label;
    std::size_t fieldSize;
    std::string text;
    std::string field;  // the field's bytes afterwards
  } cases[] = {
      {"shorter than the field", 6, "Bob",
       std::string("\x03"
                   "Bob\0\0",
                   6)},
      {"empty text", 4, "", std::string(4, '\0')},
      {"exactly the capacity", 4, "abc",
       "\x03"
       "abc"},
      {"longer: cut at the capacity", 4, "abcdef",
       "\x03"
       "abc"},
      {"a one-byte field holds nothing", 1, "abc", std::string(1, '\0')},
      {"at most 255 characters in a bigger field", 300, std::string(280, 'x'),
       "\xFF" + std::string(255, 'x') + std::string(44, '\0')},
      {"a field of 0 bytes is left alone", 0, "abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Leftovers inside the field are cleared; the bytes around it stay.
    std::string buffer(c.fieldSize + 4, '\x5A');
    // The field starts at offset 2, which leaves two marker bytes on either side; with a field
    // size of 0 the four markers are the whole buffer.
    packString(reinterpret_cast<uint8_t*>(buffer.data()) + 2, c.fieldSize, c.text);
    EXPECT_BYTES("\x5A\x5A" + c.field + "\x5A\x5A", buffer);
  }
}

// Month, day and year are read from offsets 0, 3 and 6, not found by their separators. So
// "1-31-93" gives day 1 and year 3: offset 3 holds the second digit of 31 and offset 6 the last
// digit of 93. The characters at offsets 2 and 5 end a number even when they are digits, while the
// year may run to three digits: "12-31-1993" is cut to "12-31-199".
TEST(RecordTextDates, ReadsTheFixedPositions) {
  struct Case {
    const char* label;
    const char* text;
    int16_t month, day, year;
  } cases[] = {
      {"well formed", "12-31-93", 12, 31, 93},
      {"leading zeros", "08-05-01", 8, 5, 1},
      {"year 00", "01-01-00", 1, 1, 0},
      {"short text: missing parts read 0", "12-31", 12, 31, 0},
      {"only the month", "7", 7, 0, 0},
      {"empty text", "", 0, 0, 0},
      {"no digits", "ab-cd-ef", 0, 0, 0},
      {"a longer text is cut to the work copy", "12-31-1993", 12, 31, 199},
      {"other separators", "12/31.93", 12, 31, 93},
      {"digits for separators", "12031993", 12, 31, 93},
      {"digits for separators, a space last", "1203193 ", 12, 31, 3},
      {"a one-digit month shifts the rest", "1-31-93", 1, 1, 3},
      {"leading white space", " 2-03-93", 2, 3, 93},
      {"a sign", "+1--3-93", 1, -3, 93},
      {"a letter among the digits", "12-3x-93", 12, 3, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const DateFields date = parseDate(c.text);
    EXPECT_EQ(c.month, date.month);
    EXPECT_EQ(c.day, date.day);
    EXPECT_EQ(c.year, date.year);
  }
}

// Text that is not a time gives no value rather than zeros, so midnight, 0 and 0, stays distinct
// from an entry such as WEB.
TEST(RecordTextTimes, OnlyHhMmWithinADayIsATime) {
  struct Case {
    const char* label;
    std::string_view text;
    std::optional<std::pair<int16_t, int16_t>> time;  // hours, minutes
  } cases[] = {
      {"well formed", "07:05", {{7, 5}}},
      {"end of the day", "23:59", {{23, 59}}},
      {"midnight", "00:00", {{0, 0}}},
      {"a web session", "WEB", std::nullopt},
      {"hour 24", "24:00", std::nullopt},
      {"minute 60", "12:60", std::nullopt},
      {"past every bound", "99:99", std::nullopt},
      {"one digit of hours", "1:30", std::nullopt},
      {"one digit of minutes", "12:3", std::nullopt},
      {"hours only", "12", std::nullopt},
      {"letters", "ab:cd", std::nullopt},
      {"another separator", "12.30", std::nullopt},
      {"a space for a digit", " 1:30", std::nullopt},
      {"a digit past the ASCII ones", "1\xB2:30", std::nullopt},
      {"a NUL for a digit", std::string_view("12:3\0", 5), std::nullopt},
      {"six characters", "12:300", std::nullopt},
      {"empty text", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<TimeFields> time = parseTimeOfDay(c.text);
    // ASSERT stops the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(c.time.has_value(), time.has_value());
    if (!time) continue;
    EXPECT_EQ(c.time->first, time->hours);
    EXPECT_EQ(c.time->second, time->minutes);
  }
}

// The two absolute values agree with each other: 1970 to 1993 is 23 years of 365 days plus 6 leap
// days, 8401 in total, which is 727930 - 719529.
TEST(RecordTextDayNumber, KnownValuesAndLeapDays) {
  EXPECT_EQ(719529, dayNumber(1, 1, 1970));
  EXPECT_EQ(727930, dayNumber(1, 1, 1993));
  struct Case {
    const char* label;
    int16_t m1, d1, y1, m2, d2, y2;
    int32_t difference;
  } cases[] = {
      {"1992 is a leap year", 2, 28, 1992, 3, 1, 1992, 2},
      {"1993 is not", 2, 28, 1993, 3, 1, 1993, 1},
      {"2000 is (divisible by 400)", 2, 28, 2000, 3, 1, 2000, 2},
      {"1900 is not (divisible by 100)", 2, 28, 1900, 3, 1, 1900, 1},
      {"a common year", 1, 1, 1993, 1, 1, 1994, 365},
      {"a leap year", 1, 1, 1992, 1, 1, 1993, 366},
      {"across the year end", 12, 31, 1993, 1, 1, 1994, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.difference, dayNumber(c.m2, c.d2, c.y2) - dayNumber(c.m1, c.d1, c.y1));
  }
}

// Walks the calendar a day at a time with its own leap rule and expects the number to grow by
// exactly 1, which catches gaps or repeats at month ends that the sample rows could miss.
TEST(RecordTextDayNumber, CountsEveryDayFrom1970To2099) {
  const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int32_t expected = 719529;
  for (int year = 1970; year <= 2099; ++year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int month = 1; month <= 12; ++month) {
      const int days = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int day = 1; day <= days; ++day) {
        ASSERT_EQ(expected,
                  dayNumber(static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year)))
            << year << "-" << month << "-" << day;
        ++expected;
      }
    }
  }
}

// The size given is 9, so at most 8 characters count. A NUL ends the text earlier: length 6 over
// "Bo", a NUL and "bxy" gives "Bo".
TEST(FieldText, EndsAtTheCapacityOrAtANulAmongTheCharacters) {
  struct Case {
    const char* label;
    std::string stored;  // length byte and characters
    std::string expected;
  } cases[] = {
      {"plain",
       std::string("\x03"
                   "Bobxx",
                   6),
       "Bob"},
      {"a NUL among the characters",
       std::string("\x06"
                   "Bo\0bxy",
                   7),
       "Bo"},
      {"a NUL first", std::string("\x03\0ab", 4), ""},
      {"longer than the field", std::string("\xFF") + std::string(40, 'z'), std::string(8, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::RecordBuilder field(48);
    for (std::size_t i = 0; i < c.stored.size(); ++i) field.setByte(i, static_cast<uint8_t>(c.stored[i]));
    EXPECT_EQ(c.expected, fieldText(field.data(), 9));
  }
}

}  // namespace
}  // namespace kelno
