#pragma once
// Finds, in one pass over a text, which of many words occur in it, letter case ignored:
// an Aho-Corasick automaton over the case-folded bytes of the words.

#include "core/keywords/CaseFold.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foliot {

class WordMatcher {
 public:
  // Words may repeat; an empty word never matches.
  explicit WordMatcher(const std::vector<std::string>& words);

  // Calls found(wordIndex) once for each word that occurs in any of the texts; a word does not
  // match across two texts. The texts are folded here.
  template <typename Found>
  void match(const std::vector<std::string_view>& texts, Found&& found);

  std::size_t wordCount() const { return wordCount_; }

 private:
  void appendCaseFoldedForMatch(std::string_view text) { appendCaseFolded(text, folded_); }

  static constexpr std::int32_t kRoot = 0;
  std::vector<std::int32_t> next_;       // states x 256, the full transition table
  std::vector<std::int32_t> outStart_;   // per state: its first word in outWords_
  std::vector<std::int32_t> outWords_;   // words ending at each state, suffix words included
  std::vector<std::uint64_t> lastSeen_;  // per word: the match() call that last reported it
  std::uint64_t call_ = 0;
  std::size_t wordCount_ = 0;
  std::string folded_;
};

template <typename Found>
void WordMatcher::match(const std::vector<std::string_view>& texts, Found&& found) {
  ++call_;
  for (const std::string_view text : texts) {
    folded_.clear();
    appendCaseFoldedForMatch(text);
    std::int32_t state = kRoot;
    for (const char ch : folded_) {
      state = next_[static_cast<std::size_t>(state) * 256 + static_cast<unsigned char>(ch)];
      for (std::int32_t k = outStart_[static_cast<std::size_t>(state)]; k < outStart_[static_cast<std::size_t>(state) + 1]; ++k) {
        const auto word = static_cast<std::size_t>(outWords_[static_cast<std::size_t>(k)]);
        if (lastSeen_[word] != call_) {
          lastSeen_[word] = call_;
          found(word);
        }
      }
    }
  }
}

}  // namespace foliot
