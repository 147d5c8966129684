#include "core/keywords/WordMatcher.h"

#include <deque>
#include <stdexcept>

namespace foliot {

WordMatcher::WordMatcher(const std::vector<std::string>& words) : wordCount_(words.size()) {
  std::vector<std::string> folded;
  folded.reserve(words.size());
  for (const std::string& w : words) {
    folded.push_back(caseFolded(w));
    for (const char ch : folded.back()) {
      std::uint16_t& c = classOf_[static_cast<unsigned char>(ch)];
      if (c == 0) c = static_cast<std::uint16_t>(classes_++);
    }
  }
  const std::size_t width = classes_;

  // The trie of the folded words; -1 for a missing edge until the links fill it.
  std::vector<std::int32_t> edges(width, -1);
  std::vector<std::vector<std::int32_t>> ends(1);
  for (std::size_t w = 0; w < folded.size(); ++w) {
    if (folded[w].empty()) continue;
    std::int32_t state = kRoot;
    for (const char ch : folded[w]) {
      const std::size_t slot = static_cast<std::size_t>(state) * width + classOf_[static_cast<unsigned char>(ch)];
      if (edges[slot] < 0) {
        edges[slot] = static_cast<std::int32_t>(ends.size());
        ends.emplace_back();
        edges.resize(edges.size() + width, -1);
      }
      state = edges[slot];
    }
    ends[static_cast<std::size_t>(state)].push_back(static_cast<std::int32_t>(w));
  }
  const std::size_t states = ends.size();
  if (states * width >= kReports) throw std::length_error("too many words for one keyword matcher");

  // Breadth first: each state's failure link, its missing edges taken from that link, and the
  // words of the link's state added to its own.
  std::vector<std::int32_t> fail(states, kRoot);
  std::deque<std::int32_t> queue;
  for (std::size_t c = 0; c < width; ++c) {
    std::int32_t& edge = edges[c];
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
    for (std::size_t c = 0; c < width; ++c) {
      const std::size_t slot = static_cast<std::size_t>(state) * width + c;
      const std::int32_t viaFail = edges[static_cast<std::size_t>(fail[static_cast<std::size_t>(state)]) * width + c];
      if (edges[slot] < 0) {
        edges[slot] = viaFail;
      } else {
        fail[static_cast<std::size_t>(edges[slot])] = viaFail;
        queue.push_back(edges[slot]);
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

  next_.resize(edges.size());
  for (std::size_t slot = 0; slot < edges.size(); ++slot) {
    const auto target = static_cast<std::size_t>(edges[slot]);
    next_[slot] = static_cast<std::uint32_t>(target * width) | (ends[target].empty() ? 0u : kReports);
  }
}

}  // namespace foliot
