/*
 * Turns the six digits of an index date into ISO text, checking them against the calendar, and
 * turns ISO text back into month/day/year for display.
 */
#include "core/import/IndexDate.h"

namespace foliot {

std::optional<std::string> isoDateFromYymmdd(std::string_view s) {
  if (s.size() != 6) return std::nullopt;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto two = [&](std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
  const int yy = two(0), month = two(2), day = two(4);
  const int year = yy < 30 ? 2000 + yy : 1900 + yy;
  // "000229" is accepted, since 2000 divides by 400; "990229" gives no value, as February 1999 has
  // 28 days.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  std::string iso = std::to_string(year) + "-00-00";
  iso[5] = s[2];
  iso[6] = s[3];
  iso[8] = s[4];
  iso[9] = s[5];
  return iso;
}

std::string displayDate(std::string_view iso) {
  // Only the length and the two hyphens are checked; the other characters are moved unseen, and
  // the century is dropped.
  const bool isIso = iso.size() == 10 && iso[4] == '-' && iso[7] == '-';
  if (!isIso) return std::string(iso);
  std::string shown = "00/00/00";
  shown[0] = iso[5];
  shown[1] = iso[6];
  shown[3] = iso[8];
  shown[4] = iso[9];
  shown[6] = iso[2];
  shown[7] = iso[3];
  return shown;
}

}  // namespace foliot
