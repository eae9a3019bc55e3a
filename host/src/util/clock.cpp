/*
 * Reads today's local date from the system clock, and formats a date as eight digits: year, month
 * and day, each zero-padded.
 */
#include "util/clock.hpp"

#include <cstdio>
#include <ctime>

namespace kestrova::util {

LocalDate SystemClock::today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string compact_date(const LocalDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace kestrova::util
