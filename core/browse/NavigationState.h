#pragma once
// Where the user is: shared by every window. Keys are 64-bit; 0 means none.

#include <cstdint>

namespace foliot {

using Key = std::int64_t;

struct NavigationState {
  Key currentSite = 0;
  Key currentDirectory = 0;
  Key parentDirectory = 0;
  Key currentFile = 0;
};

}  // namespace foliot
