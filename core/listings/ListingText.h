#pragma once
// The small text tests the listing readers share: ASCII letter case, digits, sizes and
// month-day-year dates as DOS listings write them.

#include "core/listings/ListingDates.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foliot::listing {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// lowerLead is written in lower case; text in any case.
inline bool startsWithNoCase(std::string_view text, std::string_view lowerLead) {
  if (text.size() < lowerLead.size()) return false;
  for (std::size_t i = 0; i < lowerLead.size(); ++i) {
    if (lower(text[i]) != lowerLead[i]) return false;
  }
  return true;
}

// Blanks and tabs off both ends (core/import's trimBlanks leaves tabs).
inline std::string_view trimSpacesAndTabs(std::string_view s) {
  while (!s.empty() && isSpaceOrTab(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceOrTab(s.back())) s.remove_suffix(1);
  return s;
}

// A size in bytes; more than 18 digits would not fit the catalogue's 64-bit sizes.
inline std::optional<std::int64_t> byteCount(std::string_view digits) {
  if (!allDigits(digits) || digits.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// "07-11-94" and words of that shape: digits, '-', digits, '-', a year of two or four digits
// (or of three, where threeDigitYears: a year that overflowed its column, "07-23-102"). false
// for any other word; for one of the shape, iso holds the date when it is a real one.
inline bool dashedDate(std::string_view word, bool threeDigitYears, std::optional<std::string>& iso) {
  const std::size_t first = word.find('-');
  if (first == std::string_view::npos) return false;
  const std::size_t second = word.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view month = word.substr(0, first);
  const std::string_view day = word.substr(first + 1, second - first - 1);
  const std::string_view year = word.substr(second + 1);
  const bool yearFits = year.size() == 2 || year.size() == 4 || (threeDigitYears && year.size() == 3);
  if (month.size() > 2 || day.size() > 2 || !yearFits) return false;
  if (!allDigits(month) || !allDigits(day) || !allDigits(year)) return false;
  iso.reset();
  if (year.size() == 2 || year.size() == 4) {
    const int y = *smallNumber(year);
    iso = isoDate(year.size() == 2 ? fullYear(y) : y, *smallNumber(month), *smallNumber(day));
  }
  return true;
}

}  // namespace foliot::listing
