#pragma once
// What the user is told when a failure ends the program outside the handling of any one step
// (the main window's opening, its reopening after a compaction, or anything else that would
// otherwise leave main() by an exception).

#include <exception>
#include <string>

namespace foliot {

// A catalogue that another program holds is in use, not damaged; any other failure is named.
std::string failureMessage(const std::exception& failure, const std::string& cataloguePath);

}  // namespace foliot
