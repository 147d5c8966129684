#pragma once
// The six-digit YYMMDD date of a file line.

#include <optional>
#include <string>
#include <string_view>

namespace foliot {

// "940915" gives "1994-09-15"; years 00-29 are 20xx, 30-99 are 19xx. Anything that is not six
// digits forming a real calendar date gives no value.
std::optional<std::string> isoDateFromYymmdd(std::string_view sixCharacters);

// A stored date as the index wrote it: "1994-09-15" shows as "09/15/94". Other text shows as it is.
std::string displayDate(std::string_view iso);

}  // namespace foliot
