#include "core/keywords/WordMatcher.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace foliot {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The trie of the folded words, each state's children in a list (first child, next sibling),
// so that it costs a few bytes a letter however many letters the words use.
struct Trie {
  std::vector<std::int32_t> firstChild{-1};
  std::vector<std::int32_t> sibling{-1};
  std::vector<std::uint16_t> edgeClass{0};

  std::int32_t child(std::int32_t state, std::uint16_t cls) {
    std::int32_t k = firstChild[static_cast<std::size_t>(state)];
    while (k >= 0 && edgeClass[static_cast<std::size_t>(k)] != cls) k = sibling[static_cast<std::size_t>(k)];
    if (k >= 0) return k;
    k = static_cast<std::int32_t>(firstChild.size());
    firstChild.push_back(-1);
    sibling.push_back(firstChild[static_cast<std::size_t>(state)]);
    edgeClass.push_back(cls);
    firstChild[static_cast<std::size_t>(state)] = k;
    return k;
  }
};

// The states renumbered: the dense ones, the first of them breadth first, come first and keep
// the order of the words they spell (so a word's rows lie near each other), then the sparse
// ones; with each state's edges as a stretch of one array.
struct Levels {
  std::vector<std::uint32_t> breadthFirst;  // the states, shallowest first
  std::vector<std::uint32_t> childStart;    // per state, and the end
  std::vector<std::uint16_t> childClass;
  std::vector<std::uint32_t> childTo;
  std::vector<std::int32_t> wordEnd;  // per word: the state where it ends, or -1
};

Levels numberStates(Trie& trie, const std::vector<std::int32_t>& wordEnd, std::size_t dense) {
  const std::size_t states = trie.firstChild.size();
  std::vector<std::int32_t> order{0};
  order.reserve(states);
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::int32_t k = trie.firstChild[static_cast<std::size_t>(order[i])]; k >= 0;
         k = trie.sibling[static_cast<std::size_t>(k)]) {
      order.push_back(k);
    }
  }
  std::vector<std::uint32_t> idOf(states, kNone);
  for (std::size_t i = 0; i < dense; ++i) idOf[static_cast<std::size_t>(order[i])] = 0;
  std::uint32_t id = 0;
  for (std::uint32_t& slot : idOf) {
    if (slot == 0) slot = id++;
  }
  for (std::size_t i = dense; i < states; ++i) idOf[static_cast<std::size_t>(order[i])] = id++;
  std::vector<std::int32_t> oldOf(states);
  Levels levels;
  levels.breadthFirst.reserve(states);
  for (std::size_t i = 0; i < states; ++i) {
    const auto old = static_cast<std::size_t>(order[i]);
    oldOf[idOf[old]] = order[i];
    levels.breadthFirst.push_back(idOf[old]);
  }
  order = {};
  levels.childStart.reserve(states + 1);
  levels.childClass.reserve(states - 1);
  levels.childTo.reserve(states - 1);
  for (std::size_t i = 0; i < states; ++i) {
    levels.childStart.push_back(static_cast<std::uint32_t>(levels.childTo.size()));
    for (std::int32_t k = trie.firstChild[static_cast<std::size_t>(oldOf[i])]; k >= 0;
         k = trie.sibling[static_cast<std::size_t>(k)]) {
      levels.childClass.push_back(trie.edgeClass[static_cast<std::size_t>(k)]);
      levels.childTo.push_back(idOf[static_cast<std::size_t>(k)]);
    }
  }
  levels.childStart.push_back(static_cast<std::uint32_t>(levels.childTo.size()));
  trie = Trie{};
  levels.wordEnd.reserve(wordEnd.size());
  for (const std::int32_t end : wordEnd) {
    levels.wordEnd.push_back(end < 0 ? -1 : static_cast<std::int32_t>(idOf[static_cast<std::size_t>(end)]));
  }
  return levels;
}

}  // namespace

WordMatcher::WordMatcher(const std::vector<std::string>& words, std::size_t mostDenseSlots) : wordCount_(words.size()) {
  Trie trie;
  std::vector<std::int32_t> wordEnd(words.size(), -1);
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string folded = caseFolded(words[w]);
    if (folded.empty()) continue;
    std::int32_t state = 0;
    for (const char ch : folded) {
      std::uint16_t& c = classOf_[static_cast<unsigned char>(ch)];
      if (c == 0) c = static_cast<std::uint16_t>(classes_++);
      state = trie.child(state, c);
    }
    wordEnd[w] = state;
  }
  const std::size_t states = trie.firstChild.size();
  const std::size_t width = classes_;
  const auto dense = static_cast<std::uint32_t>(std::min(states, std::max<std::size_t>(1, mostDenseSlots / width)));
  const Levels levels = numberStates(trie, wordEnd, dense);
  if (std::size_t{dense} * width + (states - dense) >= kReports) {
    throw std::length_error("too many words for one keyword matcher");
  }
  denseStates_ = dense;
  denseEnd_ = static_cast<std::uint32_t>(dense * width);
  const auto rowOf = [&](std::uint32_t state) {
    return state < dense ? state * static_cast<std::uint32_t>(width) : denseEnd_ + (state - dense);
  };

  // Breadth first: each state's failure link and, for a dense state, its full row, the missing
  // edges taken from the link's row (the link is shallower, so its row is already full).
  // Meanwhile next_ holds states, not rows.
  std::vector<std::uint32_t> fail(states, 0);
  next_.assign(std::size_t{dense} * width, kNone);
  const auto go = [&](std::uint32_t state, std::uint16_t cls) {
    for (;;) {
      if (state < dense) return next_[std::size_t{state} * width + cls];
      for (std::uint32_t e = levels.childStart[state]; e < levels.childStart[state + 1]; ++e) {
        if (levels.childClass[e] == cls) return levels.childTo[e];
      }
      state = fail[state];
    }
  };
  for (const std::uint32_t state : levels.breadthFirst) {
    for (std::uint32_t e = levels.childStart[state]; e < levels.childStart[state + 1]; ++e) {
      fail[levels.childTo[e]] = state == 0 ? 0 : go(fail[state], levels.childClass[e]);
    }
    if (state >= dense) continue;
    std::uint32_t* row = &next_[std::size_t{state} * width];
    for (std::uint32_t e = levels.childStart[state]; e < levels.childStart[state + 1]; ++e) {
      row[levels.childClass[e]] = levels.childTo[e];
    }
    const std::uint32_t* viaFail = &next_[std::size_t{fail[state]} * width];
    for (std::size_t c = 0; c < width; ++c) {
      if (row[c] == kNone) row[c] = state == 0 ? 0 : viaFail[c];
    }
  }

  // The words ending at each state, and the next state on its failure path where any end:
  // a word is kept once, not copied into every state whose text ends with it.
  out_.assign(states, Out{0, 0, -1});
  for (const std::int32_t end : levels.wordEnd) {
    if (end >= 0) ++out_[static_cast<std::size_t>(end)].end;
  }
  std::int32_t ending = 0;
  for (Out& o : out_) {
    o.start = ending;
    ending += o.end;
    o.end = o.start;
  }
  outWords_.assign(static_cast<std::size_t>(ending), 0);
  for (std::size_t w = 0; w < levels.wordEnd.size(); ++w) {
    if (const std::int32_t end = levels.wordEnd[w]; end >= 0) {
      outWords_[static_cast<std::size_t>(out_[static_cast<std::size_t>(end)].end++)] = static_cast<std::int32_t>(w);
    }
  }
  const auto hasOwn = [&](std::size_t s) { return out_[s].end > out_[s].start; };
  for (const std::uint32_t s : levels.breadthFirst) {
    if (s == 0) continue;
    const std::size_t f = fail[s];
    out_[s].link = hasOwn(f) ? static_cast<std::int32_t>(f) : out_[f].link;
  }
  const auto target = [&](std::uint32_t state) {
    return rowOf(state) | (hasOwn(state) || out_[state].link >= 0 ? kReports : 0u);
  };

  for (std::uint32_t& slot : next_) slot = target(slot);
  sparseFail_.reserve(states - dense);
  sparseEdgeStart_.reserve(states - dense + 1);
  for (std::uint32_t state = dense; state < states; ++state) {
    sparseFail_.push_back(rowOf(fail[state]));
    sparseEdgeStart_.push_back(static_cast<std::uint32_t>(sparseEdgeTo_.size()));
    for (std::uint32_t e = levels.childStart[state]; e < levels.childStart[state + 1]; ++e) {
      sparseEdgeClass_.push_back(levels.childClass[e]);
      sparseEdgeTo_.push_back(target(levels.childTo[e]));
    }
  }
  sparseEdgeStart_.push_back(static_cast<std::uint32_t>(sparseEdgeTo_.size()));
  lastSeen_.assign(words.size(), 0);
}

std::uint32_t WordMatcher::sparseStep(std::uint32_t row, std::uint32_t cls) const {
  for (;;) {
    const std::size_t s = row - denseEnd_;
    for (std::uint32_t e = sparseEdgeStart_[s]; e < sparseEdgeStart_[s + 1]; ++e) {
      if (sparseEdgeClass_[e] == cls) return sparseEdgeTo_[e];
    }
    row = sparseFail_[s];
    if (row < denseEnd_) return next_[row + cls];
  }
}

}  // namespace foliot
