#pragma once
// Index files come from DOS and Windows machines: a line that is not UTF-8 is Windows-1252.

#include "core/base/Utf8.h"

#include <string>

namespace foliot {

// Returns the line as UTF-8: unchanged when it already is, otherwise decoded as Windows-1252.
void toUtf8InPlace(std::string& line);

}  // namespace foliot
