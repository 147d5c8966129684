#pragma once
// The editor command is split as a shell splits words, but never run by a shell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliot {

// Blanks and tabs separate words; 'single quotes' keep everything, "double quotes" keep all
// but a backslash before \ " $ or `; a backslash outside quotes keeps the next character.
// No value when a quote is left open or the text ends in a lone backslash.
std::optional<std::vector<std::string>> splitCommandLine(std::string_view command);

}  // namespace foliot
