// Dates for the sample BBS: days before a date, and the date and time texts
// the BBS stores. The day count is the program's own (platform/local_time.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno::tools {

// The date `days` days before `date`.
LocalDate daysBefore(const LocalDate& date, int64_t days);

// "MM-DD-YY", the BBS's date text (two-digit year).
std::string dosDateText(const LocalDate& date);
// The year of a "MM-DD-YY" text dated no later than the year `latest`: the
// last year up to it that ends in YY.
int lastCallYear(std::string_view dateText, int latest);
// "19" or "20": the century of a year, as a 2.6x user record keeps it.
std::string centuryText(int year);
// "HH:MM" of a minute of the day (0 .. 1439).
std::string dosTimeText(int minuteOfDay);

// Parses "YYYY-MM-DDTHH:MM" (a blank may stand for the T); none when the text
// is not a valid date and time.
std::optional<LocalDateTime> parseDateTime(std::string_view text);

}  // namespace kelno::tools
