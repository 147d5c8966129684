/*
 * Checks UTF-8 text and steps through it by character. A character boundary is found by skipping
 * continuation bytes, those of the form 10xxxxxx. utf8CharacterStarts validates its text first,
 * while utf8CharacterBytes does not and relies on its caller for that.
 */
#include "core/base/Utf8.h"

namespace foliot {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool isValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    char32_t cp;
    // 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2 and the overlong
    // check below needs no case for two bytes.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

std::size_t utf8CharacterBytes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && isContinuation(text[at])) ++at;
  }
  return at;
}

std::optional<std::vector<std::size_t>> utf8CharacterStarts(std::string_view text) {
  if (!isValidUtf8(text)) return std::nullopt;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isContinuation(text[i])) starts.push_back(i);
  }
  // The closing entry lets character k run from starts[k] to starts[k + 1], the last one too: "aé"
  // gives 0, 1, 3, and empty text gives just 0.
  starts.push_back(text.size());
  return starts;
}

}  // namespace foliot
