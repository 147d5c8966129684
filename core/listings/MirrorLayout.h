#pragma once
// A folder laid out as a mirror leaves it (".../ftp.example.org/pub/win3/util", as wget -m
// writes): the nearest folder named like a host is the site, the folders below it the path.

#include <optional>
#include <string>
#include <string_view>

namespace foliot {

// Letters, digits and hyphens in at least two labels between full stops, the last of letters.
bool isHostName(std::string_view name);

struct MirrorPlace {
  std::string host;
  std::string path;  // "/pub/win3/util"; "/" for the host's folder itself
};

// The place of a folder (an absolute or relative folder path) inside a mirror layout, if any.
std::optional<MirrorPlace> mirrorPlace(const std::string& folder);

}  // namespace foliot
