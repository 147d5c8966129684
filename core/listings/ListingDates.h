#pragma once
// Dates as listings write them, made ISO YYYY-MM-DD as everywhere in the catalogue.

#include <optional>
#include <string>
#include <string_view>

namespace foliot {

// A real calendar date as "YYYY-MM-DD"; none for a day that does not exist (Feb 30) or a year
// outside 1900-2099.
std::optional<std::string> isoDate(int year, int month, int day);

// A two-digit year as the catalogue reads them: 00-29 are 20xx, 30-99 are 19xx.
int fullYear(int twoDigitYear);

// "Jan" .. "Dec" in any letter case (the first three letters of a longer name too); 0 for anything else.
int monthFromName(std::string_view name);

// Digits only, at most 9 of them: their value; none for anything else (blanks, signs, letters).
std::optional<int> smallNumber(std::string_view digits);

}  // namespace foliot
