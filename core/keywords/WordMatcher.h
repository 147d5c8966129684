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
  // The shallow states, those a text passes through nearly all the time, have a full row of
  // next_ each, up to this many slots (16 MB); deeper states keep only their own edges.
  static constexpr std::size_t kMostDenseSlots = std::size_t{1} << 22;

  // Words may repeat; an empty word never matches. Its memory grows with the words' total
  // length, never with their length times the letters they use.
  // mostDenseSlots bounds the full rows of the shallow states (tests make it small).
  explicit WordMatcher(const std::vector<std::string>& words, std::size_t mostDenseSlots = kMostDenseSlots);

  // Calls found(wordIndex) once for each word that occurs in any of the texts; a word does not
  // match across two texts. The texts are folded here, byte by byte as they are read.
  template <typename Found>
  void match(const std::vector<std::string_view>& texts, Found&& found);

  std::size_t wordCount() const { return wordCount_; }

 private:
  // A transition is a row: for a dense state, the first slot of its row in next_; for a
  // sparse one, denseEnd_ plus its place among the sparse states. kReports is set when some
  // word ends at the target state.
  static constexpr std::uint32_t kReports = 0x80000000u;
  template <bool kSparse, typename Found>
  void report(std::uint32_t row, Found& found);
  template <bool kSparse, typename Found>
  void matchEach(const std::vector<std::string_view>& texts, Found& found);
  // The transition from a sparse state: its own edge, or its failure links' until a dense one.
  std::uint32_t sparseStep(std::uint32_t row, std::uint32_t cls) const;

  // Each byte that occurs in a folded word has a class of its own, every other byte class 0:
  // a row of next_ has one slot per class instead of 256, which keeps the table small enough
  // to stay in the processor's caches.
  std::array<std::uint16_t, 256> classOf_{};
  std::uint32_t classes_ = 1;
  std::uint32_t denseStates_ = 0;
  std::uint32_t denseEnd_ = 0;                  // denseStates_ x classes_
  std::vector<std::uint32_t> next_;             // denseStates_ x classes_
  std::vector<std::uint32_t> sparseFail_;       // per sparse state: the row of its failure link
  std::vector<std::uint32_t> sparseEdgeStart_;  // per sparse state: its first edge, and the end
  std::vector<std::uint16_t> sparseEdgeClass_;
  std::vector<std::uint32_t> sparseEdgeTo_;
  // Per state: its words in outWords_, and the next state on its failure path where words end
  // (or -1), side by side so that a report reads one place.
  struct Out {
    std::int32_t start, end, link;
  };
  std::vector<Out> out_;
  std::vector<std::int32_t> outWords_;   // the words that end at each state
  std::vector<std::uint64_t> lastSeen_;  // per word: the match() call that last reported it
  std::uint64_t call_ = 0;
  std::size_t wordCount_ = 0;
};

template <bool kSparse, typename Found>
void WordMatcher::report(std::uint32_t row, Found& found) {
  auto state =
      static_cast<std::int32_t>(!kSparse || row < denseEnd_ ? row / classes_ : denseStates_ + (row - denseEnd_));
  while (state >= 0) {
    const Out& out = out_[static_cast<std::size_t>(state)];
    for (std::int32_t k = out.start; k < out.end; ++k) {
      const auto word = static_cast<std::size_t>(outWords_[static_cast<std::size_t>(k)]);
      if (lastSeen_[word] != call_) {
        lastSeen_[word] = call_;
        found(word);
      }
    }
    state = out.link;
  }
}

template <bool kSparse, typename Found>
void WordMatcher::matchEach(const std::vector<std::string_view>& texts, Found& found) {
  const std::uint32_t* const next = next_.data();
  const std::uint16_t* const classOf = classOf_.data();
  const std::uint32_t denseEnd = denseEnd_;
  for (const std::string_view text : texts) {
    std::uint32_t row = 0;  // the root
    forEachCaseFoldedByte(text, [&](unsigned char b) {
      const std::uint32_t cls = classOf[b];
      const std::uint32_t to = !kSparse || row < denseEnd ? next[row + cls] : sparseStep(row, cls);
      row = to & ~kReports;
      if (to & kReports) report<kSparse>(row, found);
    });
  }
}

template <typename Found>
void WordMatcher::match(const std::vector<std::string_view>& texts, Found&& found) {
  ++call_;
  // Nearly always every state is dense, and the loop tests nothing more than it needs.
  if (sparseFail_.empty()) {
    matchEach<false>(texts, found);
  } else {
    matchEach<true>(texts, found);
  }
}

}  // namespace foliot
