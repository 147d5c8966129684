#include "core/keywords/WordMatcher.h"

#include <deque>

namespace foliot {

WordMatcher::WordMatcher(const std::vector<std::string>& words) : wordCount_(words.size()) {
  // The trie of the folded words; -1 for a missing edge until the links fill it.
  std::vector<std::vector<std::int32_t>> ends(1);
  next_.assign(256, -1);
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string folded = caseFolded(words[w]);
    if (folded.empty()) continue;
    std::int32_t state = kRoot;
    for (const char ch : folded) {
      const std::size_t slot = static_cast<std::size_t>(state) * 256 + static_cast<unsigned char>(ch);
      if (next_[slot] < 0) {
        next_[slot] = static_cast<std::int32_t>(ends.size());
        ends.emplace_back();
        next_.resize(next_.size() + 256, -1);
      }
      state = next_[slot];
    }
    ends[static_cast<std::size_t>(state)].push_back(static_cast<std::int32_t>(w));
  }

  // Breadth first: each state's failure link, its missing edges taken from that link, and the
  // words of the link's state added to its own.
  const std::size_t states = ends.size();
  std::vector<std::int32_t> fail(states, kRoot);
  std::deque<std::int32_t> queue;
  for (std::size_t c = 0; c < 256; ++c) {
    std::int32_t& edge = next_[c];
    if (edge < 0) {
      edge = kRoot;
    } else {
      fail[static_cast<std::size_t>(edge)] = kRoot;
      queue.push_back(edge);
    }
  }
  while (!queue.empty()) {
    const std::int32_t state = queue.front();
    queue.pop_front();
    const auto& inherited = ends[static_cast<std::size_t>(fail[static_cast<std::size_t>(state)])];
    auto& own = ends[static_cast<std::size_t>(state)];
    own.insert(own.end(), inherited.begin(), inherited.end());
    for (std::size_t c = 0; c < 256; ++c) {
      const std::size_t slot = static_cast<std::size_t>(state) * 256 + c;
      const std::int32_t viaFail = next_[static_cast<std::size_t>(fail[static_cast<std::size_t>(state)]) * 256 + c];
      if (next_[slot] < 0) {
        next_[slot] = viaFail;
      } else {
        fail[static_cast<std::size_t>(next_[slot])] = viaFail;
        queue.push_back(next_[slot]);
      }
    }
  }

  outStart_.reserve(states + 1);
  for (const auto& list : ends) {
    outStart_.push_back(static_cast<std::int32_t>(outWords_.size()));
    outWords_.insert(outWords_.end(), list.begin(), list.end());
  }
  outStart_.push_back(static_cast<std::int32_t>(outWords_.size()));
  lastSeen_.assign(words.size(), 0);
}

}  // namespace foliot
