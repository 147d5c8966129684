/*
 * Collects the folded bytes in a string, sized once beforehand.
 */
#include "core/keywords/CaseFold.h"

namespace foliot {

void appendCaseFolded(std::string_view text, std::string& out) {
  const std::size_t at = out.size();
  // Must come before data(), since growing may move the buffer; text must not view out.
  out.resize(at + text.size());
  char* to = out.data() + at;
  forEachCaseFoldedByte(text, [&to](unsigned char b) { *to++ = static_cast<char>(b); });
}

std::string caseFolded(std::string_view text) {
  std::string out;
  appendCaseFolded(text, out);
  return out;
}

}  // namespace foliot
