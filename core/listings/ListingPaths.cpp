/*
 * Brings directory paths into one form by splitting them into levels, dropping the empty and "."
 * ones, and joining the rest again.
 */
#include "core/listings/ListingPaths.h"

#include <vector>

namespace foliot {

std::string cataloguePath(std::string_view path) {
  std::vector<std::string_view> levels;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find_first_of("/\\", at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view level = path.substr(at, end - at);
    if (level == "..") {
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      levels.push_back(level);
    }
    at = end + 1;
  }
  if (levels.empty()) return "/";
  std::string result;
  for (const std::string_view level : levels) {
    result += '/';
    result += level;
  }
  return result;
}

std::string resolveListingPath(std::string_view top, std::string_view listed) {
  // The doubled slash is harmless: "/pub" and "/win3" join as "/pub//win3", and the empty level
  // between them is dropped, giving "/pub/win3".
  std::string joined(top);
  joined += '/';
  joined += listed;
  return cataloguePath(joined);
}

}  // namespace foliot
