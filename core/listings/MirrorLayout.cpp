/*
 * Works out which site and path a local folder stands for by climbing from the folder towards the
 * root. Names passed on the way are collected until one passes the host name test, then joined
 * from the top down.
 */
#include "core/listings/MirrorLayout.h"

#include <filesystem>
#include <vector>

namespace foliot {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isHostName(std::string_view name) {
  if (name.size() > 253) return false;
  int labels = 0;
  std::string_view rest = name;
  for (;;) {
    const std::size_t dot = rest.find('.');
    const std::string_view label = rest.substr(0, dot);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label) {
      if (!isLetter(c) && !isDigit(c) && c != '-') return false;
    }
    ++labels;
    if (dot == std::string_view::npos) {
      // Reached only at the last label: "util" fails for having a single label, "disk.1" for a
      // last label of one character.
      if (labels < 2 || label.size() < 2) return false;
      for (const char c : label) {
        if (!isLetter(c)) return false;
      }
      return true;
    }
    rest.remove_prefix(dot + 1);
  }
}

std::optional<MirrorPlace> mirrorPlace(const std::string& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) return std::nullopt;
  std::vector<std::string> below;
  // A trailing slash gives an empty last name, which is skipped; the climb ends at the root.
  for (std::filesystem::path at = absolute.lexically_normal(); at.has_relative_path(); at = at.parent_path()) {
    const std::string name = at.filename().string();
    if (name.empty()) continue;
    if (isHostName(name)) {
      MirrorPlace place{name, ""};
      // The deepest name was stored first, so util, win3, pub read backwards gives
      // "/pub/win3/util".
      for (auto level = below.rbegin(); level != below.rend(); ++level) place.path += "/" + *level;
      if (place.path.empty()) place.path.push_back('/');  // not = "/": gcc 12 warns falsely of an overlap
      return place;
    }
    below.push_back(name);
  }
  return std::nullopt;
}

}  // namespace foliot
