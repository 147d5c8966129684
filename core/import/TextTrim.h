#pragma once
// Blanks are space characters only: trimming never removes tabs.

#include <string_view>

namespace foliot {

inline std::string_view trimBlanksLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
inline std::string_view trimBlanksRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
inline std::string_view trimBlanks(std::string_view s) { return trimBlanksRight(trimBlanksLeft(s)); }

}  // namespace foliot
