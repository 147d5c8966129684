#pragma once
// Counts the rows of lists on a thread of its own, through a read-only connection of its own,
// so that a list of ten million files shows its first screen before its length is known and the
// window never waits for a count. Each result is handed to the window's thread by the post the
// counter was made with; a count whose asker has gone is skipped, or its result dropped.

#include "core/catalogue/ReaderConnection.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace foliot {

class ListCounter {
 public:
  // Runs a call on the window's thread, later (the gui's queued call; a test's own queue).
  using Post = std::function<void(std::function<void()>)>;
  // The count, or none when the catalogue could not be opened or read.
  using Done = std::function<void(std::optional<std::int64_t>)>;

  explicit ListCounter(Post post);
  ~ListCounter();
  ListCounter(const ListCounter&) = delete;
  ListCounter& operator=(const ListCounter&) = delete;

  // Runs sql (one count, parameters bound to ?1, ?2, ...) on the catalogue at path and posts
  // done with its result, unless asker has gone by then. The result can also be waited for (a
  // jump to the list's end before it has arrived): it is the same as done's.
  std::shared_future<std::optional<std::int64_t>> count(std::string path, std::string sql,
                                                        std::vector<std::string> parameters, std::weak_ptr<void> asker,
                                                        Done done);

 private:
  struct Job {
    std::string path, sql;
    std::vector<std::string> parameters;
    std::weak_ptr<void> asker;
    Done done;
    std::promise<std::optional<std::int64_t>> result;
  };
  void run(std::stop_token stop);
  std::optional<std::int64_t> countOf(const Job& job);

  Post post_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Job> jobs_;
  ReaderConnection connection_;  // the counter's own
  std::jthread thread_;          // last: it starts once the rest is there, and stops first
};

}  // namespace foliot
