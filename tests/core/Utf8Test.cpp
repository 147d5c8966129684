#include "core/base/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace foliot {
namespace {

using Starts = std::optional<std::vector<std::size_t>>;

// A term typed into the search is walked by characters for its trigrams; a malformed one is
// searched file by file instead, so it must never pass for characters.
TEST(Utf8, CharacterStartsOfWellFormedTextOnly) {
  struct Case {
    const char* name;
    std::string text;
    Starts starts;
  };
  const Case cases[] = {
      {"empty", "", Starts{{0}}},
      {"ascii", "abc", Starts{{0, 1, 2, 3}}},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x", Starts{{0, 2, 5, 9, 10}}},
      {"overlong slash",
       "a\xC0\xAF"
       "b",
       std::nullopt},
      {"overlong three-byte", "\xE0\x80\xAF", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"lead F5", "\xF5\x80\x80\x80", std::nullopt},
      {"lone continuation",
       "a\x80"
       "b",
       std::nullopt},
      {"cut at the end", "ab\xE2\x82", std::nullopt},
      {"Windows-1252 e acute", "caf\xE9", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8CharacterStarts(c.text), c.starts) << c.name;
    EXPECT_EQ(isValidUtf8(c.text), c.starts.has_value()) << c.name;
  }
}

TEST(Utf8, BytesOfTheFirstCharacters) {
  const std::string text = "\xC3\xA9t\xE2\x82\xAC";  // e acute, t, euro sign
  EXPECT_EQ(utf8CharacterBytes(text, 0), 0u);
  EXPECT_EQ(utf8CharacterBytes(text, 1), 2u);
  EXPECT_EQ(utf8CharacterBytes(text, 2), 3u);
  EXPECT_EQ(utf8CharacterBytes(text, 3), text.size());
  EXPECT_EQ(utf8CharacterBytes(text, 9), text.size());
}

}  // namespace
}  // namespace foliot
