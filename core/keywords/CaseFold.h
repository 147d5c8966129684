#pragma once
// Letter case folded away for the keyword match: ASCII, and the Latin letters of Windows-1252
// (À-Þ, Š, Œ, Ž, Ÿ), in UTF-8 text. Other characters stay as they are.

#include <string>
#include <string_view>

namespace foliot {

// Calls emit(byte) with each byte of the folded form of text, in order. The folded form has
// as many bytes as text: each capital and its small letter take the same number of bytes.
template <typename Emit>
inline void forEachCaseFoldedByte(std::string_view text, Emit&& emit) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      emit(static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      continue;
    }
    if (i + 1 < n) {
      const unsigned char d = s[i + 1];
      // U+00C0..U+00DE (not U+00D7 ×): C3 80..9E -> C3 A0..BE
      if (c == 0xC3 && d >= 0x80 && d <= 0x9E && d != 0x97) {
        emit(c);
        emit(static_cast<unsigned char>(d + 0x20));
        ++i;
        continue;
      }
      if (c == 0xC5) {
        // Š U+0160, Œ U+0152, Ž U+017D: C5 A0 / C5 92 / C5 BD -> the next code point
        if (d == 0xA0 || d == 0x92 || d == 0xBD) {
          emit(c);
          emit(static_cast<unsigned char>(d + 1));
          ++i;
          continue;
        }
        // Ÿ U+0178 (C5 B8) -> ÿ U+00FF (C3 BF)
        if (d == 0xB8) {
          emit(static_cast<unsigned char>(0xC3));
          emit(static_cast<unsigned char>(0xBF));
          ++i;
          continue;
        }
      }
    }
    emit(c);
  }
}

// Appends the folded form of text to out.
void appendCaseFolded(std::string_view text, std::string& out);
std::string caseFolded(std::string_view text);

}  // namespace foliot
