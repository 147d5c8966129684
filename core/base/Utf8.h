#pragma once
// Walking UTF-8 text by characters. The catalogue holds UTF-8 only: the import decodes every line
// that is not (see import/TextDecoding.h); a term typed into the search may be anything.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace foliot {

// Well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, no sequence cut.
bool isValidUtf8(std::string_view text);

// The bytes of the first count characters of valid UTF-8 text (all of it when it is shorter).
std::size_t utf8CharacterBytes(std::string_view text, std::size_t count);

// Where each character starts, and the text's end; nothing when the text is no valid UTF-8.
std::optional<std::vector<std::size_t>> utf8CharacterStarts(std::string_view text);

}  // namespace foliot
