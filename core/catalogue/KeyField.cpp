/*
 * Turns key text into a number, treating a missing value as 0 and anything not wholly numeric as
 * damage.
 */
#include "core/catalogue/KeyField.h"

#include <charconv>

namespace foliot {

Key keyIn(const std::optional<std::string>& value, const std::string& table, const std::string& column) {
  if (!value) return 0;
  Key key = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, key);
  // The whole text must be used up: "12x" parses as 12 but stops at the x, and a number too large
  // sets error.
  if (error == std::errc() && stop == end && !value->empty()) return key;
  constexpr std::size_t kShown = 40;
  const std::string shown = value->size() > kShown ? value->substr(0, kShown) + "..." : *value;
  throw DamagedCatalogue("The catalogue is damaged: the column " + table + "." + column + " holds \"" + shown +
                         "\" where the number of a row belongs. Another program may have written it; FOLIOT cannot "
                         "follow it.");
}

}  // namespace foliot
