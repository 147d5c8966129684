#pragma once
// Index files come from DOS and Windows machines: a line that is not UTF-8 is Windows-1252.

#include <string>
#include <string_view>

namespace foliot {

bool isValidUtf8(std::string_view text);

// Returns the line as UTF-8: unchanged when it already is, otherwise decoded as Windows-1252.
void toUtf8InPlace(std::string& line);

}  // namespace foliot
