#pragma once
// Where the user is: shared by every window.

#include "core/base/Basics.h"

namespace foliot {

struct NavigationState {
  Key currentSite = 0;
  Key currentDirectory = 0;
  Key parentDirectory = 0;
  Key currentFile = 0;
};

}  // namespace foliot
