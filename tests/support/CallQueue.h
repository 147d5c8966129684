#pragma once
// The window's thread of a test, for work done off it: the calls that workers post to it, run
// when the test says.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace foliot::test {

class CallQueue {
 public:
  void post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    arrived_.notify_all();
  }
  // Waits until that many calls are queued; false when none comes for long (a reader that hangs).
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return calls_.size() >= count; });
  }
  // Runs the calls as they come until done() holds.
  bool runUntil(const std::function<bool()>& done) {
    while (!done()) {
      if (!waitFor(1)) return false;
      runOne();
    }
    return true;
  }
  // Runs every call queued now, and those they queue.
  void drain() {
    while (runOne()) {
    }
  }
  bool runOne() {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return false;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
    return true;
  }
  std::size_t queued() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace foliot::test
