// The host's clock: the date (or the one QUELVO_DATE forces) and the time of day.
#include <cstdlib>
#include <ctime>

#include "platform/machine.h"

namespace platform {

Date today() {
  if (const char* d = std::getenv("QUELVO_DATE"); d && *d) {
    if (const auto forced = date_of_text(d)) return *forced;
  }
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

DateTime now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const Date d = today();
  return {d.year, d.month, d.day, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace platform
