#pragma once
// Finds, in one pass over a text, which of many words occur in it, letter case ignored:
// an Aho-Corasick automaton over the case-folded bytes of the words.

#include "core/keywords/CaseFold.h"

#include <array>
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
  // match across two texts. The texts are folded here, byte by byte as they are read.
  template <typename Found>
  void match(const std::vector<std::string_view>& texts, Found&& found);

  std::size_t wordCount() const { return wordCount_; }

 private:
  // A transition is the first slot of the target state's row in next_, with kReports set when
  // some word ends at that state.
  static constexpr std::uint32_t kReports = 0x80000000u;
  static constexpr std::int32_t kRoot = 0;

  template <typename Found>
  void report(std::uint32_t row, Found& found);

  // Each byte that occurs in a folded word has a class of its own, every other byte class 0:
  // a row of next_ has one slot per class instead of 256, which keeps the table small enough
  // to stay in the processor's caches.
  std::array<std::uint16_t, 256> classOf_{};
  std::uint32_t classes_ = 1;
  std::vector<std::uint32_t> next_;      // states x classes_
  std::vector<std::int32_t> outStart_;   // per state: its first word in outWords_
  std::vector<std::int32_t> outWords_;   // words ending at each state, suffix words included
  std::vector<std::uint64_t> lastSeen_;  // per word: the match() call that last reported it
  std::uint64_t call_ = 0;
  std::size_t wordCount_ = 0;
};

template <typename Found>
void WordMatcher::report(std::uint32_t row, Found& found) {
  const std::size_t state = row / classes_;
  for (std::int32_t k = outStart_[state]; k < outStart_[state + 1]; ++k) {
    const auto word = static_cast<std::size_t>(outWords_[static_cast<std::size_t>(k)]);
    if (lastSeen_[word] != call_) {
      lastSeen_[word] = call_;
      found(word);
    }
  }
}

template <typename Found>
void WordMatcher::match(const std::vector<std::string_view>& texts, Found&& found) {
  ++call_;
  const std::uint32_t* const next = next_.data();
  const std::uint16_t* const classOf = classOf_.data();
  for (const std::string_view text : texts) {
    std::uint32_t row = 0;  // the root
    forEachCaseFoldedByte(text, [&](unsigned char b) {
      const std::uint32_t to = next[row + classOf[b]];
      row = to & ~kReports;
      if (to & kReports) report(row, found);
    });
  }
}

}  // namespace foliot
