#include "core/keywords/CaseFold.h"

namespace foliot {

void appendCaseFolded(std::string_view text, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    if (i + 1 < n) {
      const unsigned char d = s[i + 1];
      // U+00C0..U+00DE (not U+00D7 ×): C3 80..9E -> C3 A0..BE
      if (c == 0xC3 && d >= 0x80 && d <= 0x9E && d != 0x97) {
        out += static_cast<char>(c);
        out += static_cast<char>(d + 0x20);
        ++i;
        continue;
      }
      // Š U+0160, Œ U+0152, Ž U+017D: C5 A0 / C5 92 / C5 BD -> the next code point
      if (c == 0xC5 && (d == 0xA0 || d == 0x92 || d == 0xBD)) {
        out += static_cast<char>(c);
        out += static_cast<char>(d + 1);
        ++i;
        continue;
      }
      // Ÿ U+0178 (C5 B8) -> ÿ U+00FF (C3 BF)
      if (c == 0xC5 && d == 0xB8) {
        out += static_cast<char>(0xC3);
        out += static_cast<char>(0xBF);
        ++i;
        continue;
      }
    }
    out += static_cast<char>(c);
  }
}

std::string caseFolded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendCaseFolded(text, out);
  return out;
}

}  // namespace foliot
