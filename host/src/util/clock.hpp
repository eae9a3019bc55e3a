#pragma once

#include <string>

namespace kestrova::util {

struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Today's local calendar date; a seam so tests can name the day.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDate today() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalDate today() const override;
};

// "20261214"
std::string compact_date(const LocalDate& date);

}  // namespace kestrova::util
