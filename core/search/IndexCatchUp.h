#pragma once
// Brings the search index up to date on a thread of its own, through a connection of its own, in
// parts that each commit whole: the window never waits for it, and a kill at any moment leaves
// an index that is right (a search finds the files not indexed yet another way). The reading of
// matches in this process takes turns with it (catchUpGate).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace SQLite {
class Database;
}

namespace foliot {

// Held shared by each statement that reads matches, and alone by each commit of a catch-up's
// part. A commit needs every reader of the file gone, and while it waits for one, SQLite keeps
// new readers out, the window's own too: so a part commits between two reads, never during one.
std::shared_timed_mutex& catchUpGate();

// The parts committed in this process so far: changes of the catalogue that change no list.
std::uint64_t catchUpCommits();

// Makes the catch-up let the window's connection go first: its waits for the lock (with the
// given limit, in place of its busy timeout) keep the next part from starting and have the part
// under way commit at its next step, so that an edit or a close waits for a step and a commit,
// not for the whole catch-up. The wait for a part does not count against the limit: a part
// always ends.
void letGoFirst(sqlite3* db, int timeoutMs);

// Whether the connection that goes first is waiting for the write lock now.
bool windowWaitsForLock();

// When a part commits: after `files` files, once it has run for `time`, or at once when the
// window's connection waits for the lock (what it indexed is kept). It looks between steps of
// `filesPerStep` files; `clock` tells the time, a test's own clock in tests.
struct PartRule {
  using Clock = std::chrono::steady_clock;
  std::int64_t files = 50000;
  std::chrono::milliseconds time{150};
  std::int64_t filesPerStep = 2000;
  std::function<Clock::time_point()> clock = [] { return Clock::now(); };
};

class IndexCatchUp {
 public:
  // Files indexed so far and files behind when the catch-up began (finished: the last call of
  // a catch-up, whether it caught up or was stopped or failed). Called on the catch-up's thread.
  using Progress = std::function<void(std::int64_t done, std::int64_t total, bool finished)>;

  // Files per part at most: a part holds the write lock while it runs (the window's writes wait
  // for it, hence its bound in time too), and fewer parts index faster.
  static constexpr std::int64_t kFilesPerPart = 50000;

  explicit IndexCatchUp(Progress progress, PartRule rule = {});
  IndexCatchUp(Progress progress, std::int64_t filesPerPart);
  ~IndexCatchUp();  // stops at once: the part on its way is undone, the parts before are kept
  IndexCatchUp(const IndexCatchUp&) = delete;
  IndexCatchUp& operator=(const IndexCatchUp&) = delete;

  // Catches up the catalogue at path. A catch-up of the same path on its way goes on until the
  // files added meanwhile are indexed too, and tells its end once.
  void start(std::string path);
  // Stops the catch-up on its way and drops those asked for; returns at once.
  void stop();
  // The same, and waits until the catch-up on its way has let go of the catalogue (its part
  // undone): before the catalogue is closed or replaced.
  void stopAndWait();
  // Whether a catch-up is on its way or asked for.
  bool busy();

 private:
  void run(std::stop_token stop);
  void catchUp(const std::string& path, std::stop_token stop);
  // Runs parts of the work until one does nothing, or the catch-up is stopped; done is told
  // what each part did.
  void runParts(SQLite::Database& db, const std::function<std::optional<std::int64_t>()>& work, std::uint64_t number,
                const std::stop_token& stop, const std::function<void(std::int64_t)>& done);
  bool stopped(std::uint64_t number, const std::stop_token& stop);

  Progress progress_;
  PartRule rule_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<std::string> next_;
  std::uint64_t number_ = 0;  // of the latest stop; a catch-up started before it stops
  bool working_ = false;
  sqlite3* db_ = nullptr;  // of the catch-up on its way, for sqlite3_interrupt
  std::jthread thread_;    // last: it starts once the rest is there, and stops first
};

}  // namespace foliot
