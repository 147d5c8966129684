#pragma once
// A list of listeners that forget themselves: a listener runs only while the Subscription that
// connect() returned is alive, so a window that is destroyed is never called again.

#include <functional>
#include <memory>
#include <vector>

namespace foliot {

using Subscription = std::shared_ptr<void>;

class Signal {
 public:
  [[nodiscard]] Subscription connect(std::function<void()> listener) {
    auto token = std::make_shared<int>(0);
    listeners_.push_back({token, std::move(listener)});
    return token;
  }

  void fire() {
    // A listener may connect others while it runs; those wait for the next fire.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (!listeners_[i].token.expired()) {
        auto listener = listeners_[i].listener;
        listener();
      }
    }
    std::erase_if(listeners_, [](const Entry& e) { return e.token.expired(); });
  }

 private:
  struct Entry {
    std::weak_ptr<void> token;
    std::function<void()> listener;
  };
  std::vector<Entry> listeners_;
};

}  // namespace foliot
