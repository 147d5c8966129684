#pragma once
// Letter case folded away for the keyword match: ASCII, and the Latin letters of Windows-1252
// (À-Þ, Š, Œ, Ž, Ÿ), in UTF-8 text. Other characters stay as they are.

#include <string>
#include <string_view>

namespace foliot {

// Appends the folded form of text to out.
void appendCaseFolded(std::string_view text, std::string& out);
std::string caseFolded(std::string_view text);

}  // namespace foliot
