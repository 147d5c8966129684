#pragma once
// Directory paths as the catalogue stores them: "/" between levels, one leading "/", none at
// the end, no "." or ".." levels.

#include <string>
#include <string_view>

namespace foliot {

// "pub\win3\" and "/pub/./win3/" are "/pub/win3"; ".." goes up a level, never above "/".
std::string cataloguePath(std::string_view path);

// A listing's path resolved against the folder it describes: a path beginning with "/" is taken
// from that folder's root (the top), any other path from the top itself.
std::string resolveListingPath(std::string_view top, std::string_view listed);

}  // namespace foliot
