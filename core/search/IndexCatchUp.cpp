#include "core/search/IndexCatchUp.h"

#include "core/catalogue/SearchIndex.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace foliot {
namespace {

// Waited for the write lock: short, as another's transaction (an import while the program runs)
// may hold it for long; a part that cannot have it tries again later.
constexpr int kLockWaitMs = 20;
constexpr auto kRetryAfter = std::chrono::milliseconds(100);
constexpr auto kGateLook = std::chrono::milliseconds(10);
// Waited for the window's own short reads to end, at the commit.
constexpr int kCommitWaitMs = 2000;
// A part's pages stay in memory until its commit (no spill): a page cache that spills must lock
// readers out before the commit, and may have to wait for a reading of matches to do so.
constexpr int kCacheKiB = 32 * 1024;

std::atomic<std::uint64_t> commits{0};

// When the connection that goes first last waited for the lock, and its limit.
using Clock = std::chrono::steady_clock;
std::atomic<Clock::rep> lastWait{0};
std::atomic<int> waitLimitMs{0};
// A part waits this long after the last such wait: that connection looks again within it. It
// looks every millisecond while a part holds the lock, as the part commits once it sees the wait.
constexpr auto kYieldAfterWait = std::chrono::milliseconds(30);
constexpr auto kYieldAfterWaitForPart = std::chrono::milliseconds(8);
constexpr int kWaitStepsMs[] = {1, 2, 5, 10};

// A part of the catch-up holds the write lock: the wait for it ends with the part, and does not
// count against the limit, which is for another program's transactions.
std::atomic<bool> partHoldsLock{false};
std::atomic<bool> lastWaitForPart{false};

int waitGoingFirst(void*, int count) {
  lastWait = Clock::now().time_since_epoch().count();
  // Only the thread of the connection that goes first calls this, one wait at a time.
  static int waitedMs = 0;
  if (count == 0) waitedMs = 0;
  if (waitedMs >= waitLimitMs.load()) return 0;
  const bool forPart = partHoldsLock;
  lastWaitForPart = forPart;
  const int step = forPart ? 1 : kWaitStepsMs[std::min(count, 3)];
  std::this_thread::sleep_for(std::chrono::milliseconds(step));
  if (!forPart) waitedMs += step;
  return 1;
}

// Set while a part holds the write lock.
class HoldingLock {
 public:
  HoldingLock() { partHoldsLock = true; }
  ~HoldingLock() { partHoldsLock = false; }
  HoldingLock(const HoldingLock&) = delete;
  HoldingLock& operator=(const HoldingLock&) = delete;
};

bool anotherWaits() {
  const auto since = Clock::now() - Clock::time_point(Clock::duration(lastWait.load()));
  return since < (lastWaitForPart ? kYieldAfterWaitForPart : kYieldAfterWait);
}

bool busy(const SQLite::Exception& e) {
  const int code = e.getErrorCode() & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// FTS5 merges a level of its segments whole once it holds this many (a "crisis merge"): seconds
// in a big index, all of it in one part. A part raises the limit, and its ordinary merges, a
// little work at each write, go on; the segments left over are merged after the catch-up, a
// bounded step at a time. The limit is back before each commit, so a kill leaves it as it was.
constexpr int kCrisisMergeInPart = 1000;
constexpr int kCrisisMerge = 16;  // FTS5's own
constexpr int kMergePagesPerStep = 400;

void setCrisisMerge(SQLite::Database& db, int segments) {
  // A savepoint writes out FTS5's pending terms first, merged under the limit that holds now.
  db.exec("SAVEPOINT crisis_merge; INSERT INTO file_search (file_search, rank) VALUES ('crisismerge', " +
          std::to_string(segments) + "); RELEASE crisis_merge");
}

// Work inside a part's transaction: how much it did, or nothing when it was stopped.
using PartWork = std::function<std::optional<std::int64_t>()>;

// A part: the write lock taken at once or not at all, its work done in the page cache, and
// committed whole between two reads of matches. Returns what the work did, or nothing when the
// lock was not to be had or the part was undone.
std::optional<std::int64_t> runPart(SQLite::Database& db, const PartWork& work, const std::function<bool()>& stopped) {
  sqlite3_busy_timeout(db.getHandle(), kLockWaitMs);
  try {
    db.exec("BEGIN IMMEDIATE");
  } catch (const SQLite::Exception& e) {
    if (busy(e)) return std::nullopt;
    throw;
  }
  const HoldingLock holding;
  sqlite3_busy_timeout(db.getHandle(), kCommitWaitMs);
  try {
    const std::optional<std::int64_t> done = work();
    if (!done) {
      db.exec("ROLLBACK");
      return std::nullopt;
    }
    // A long reading of matches holds the commit back: a write of the window's meanwhile, or a
    // stop (the close of the main window), has the part undone rather than wait for both.
    std::unique_lock gate(catchUpGate(), std::defer_lock);
    while (!gate.try_lock_for(kGateLook)) {
      if (anotherWaits() || stopped()) {
        db.exec("ROLLBACK");
        return std::nullopt;
      }
    }
    db.exec("COMMIT");
    ++commits;
    return done;
  } catch (const SQLite::Exception& e) {
    if (sqlite3_get_autocommit(db.getHandle()) == 0) {
      try {
        db.exec("ROLLBACK");
      } catch (const SQLite::Exception&) {
        // SQLite rolled back by itself (an interrupt does): nothing is left to undo.
      }
    }
    if (busy(e)) return std::nullopt;
    throw;
  }
}

// Files indexed in steps until the rule has the part commit; nothing when stopped meanwhile.
std::optional<std::int64_t> indexFiles(SQLite::Database& db, const PartRule& rule,
                                       const std::function<bool()>& stopped) {
  setCrisisMerge(db, kCrisisMergeInPart);
  const PartRule::Clock::time_point began = rule.clock();
  std::int64_t files = 0;
  for (;;) {
    const std::int64_t step = catchUpSearchIndexPart(db, std::min(rule.filesPerStep, rule.files - files));
    files += step;
    // A window that waits has what is done kept: undone, it would be done again after its write.
    if (step == 0 || files >= rule.files || anotherWaits() || rule.clock() - began >= rule.time) break;
    if (stopped()) return std::nullopt;
  }
  setCrisisMerge(db, kCrisisMerge);
  return files;
}

// One bounded step of FTS5's merging of the segments the parts left: 1 when it merged some,
// 0 when none is left to merge.
std::optional<std::int64_t> mergeSegments(SQLite::Database& db) {
  const int before = sqlite3_total_changes(db.getHandle());
  db.exec("INSERT INTO file_search (file_search, rank) VALUES ('merge', " + std::to_string(kMergePagesPerStep) + ")");
  // FTS5 writes one row when there is nothing to merge.
  return sqlite3_total_changes(db.getHandle()) - before >= 2 ? 1 : 0;
}

}  // namespace

std::shared_timed_mutex& catchUpGate() {
  static std::shared_timed_mutex gate;
  return gate;
}

std::uint64_t catchUpCommits() { return commits.load(); }

bool windowWaitsForLock() { return anotherWaits(); }

void letGoFirst(sqlite3* db, int timeoutMs) {
  waitLimitMs = timeoutMs;
  sqlite3_busy_handler(db, waitGoingFirst, nullptr);
}

IndexCatchUp::IndexCatchUp(Progress progress, PartRule rule)
    : progress_(std::move(progress)), rule_(std::move(rule)), thread_([this](std::stop_token stop) { run(stop); }) {}

IndexCatchUp::IndexCatchUp(Progress progress, std::int64_t filesPerPart)
    : IndexCatchUp(std::move(progress), PartRule{.files = filesPerPart}) {}

IndexCatchUp::~IndexCatchUp() {
  stop();
  thread_.request_stop();
  wake_.notify_all();
}

void IndexCatchUp::start(std::string path) {
  std::lock_guard lock(mutex_);
  next_ = std::move(path);
  wake_.notify_all();
}

void IndexCatchUp::stop() {
  std::lock_guard lock(mutex_);
  ++number_;
  next_.reset();
  if (db_) sqlite3_interrupt(db_);
  wake_.notify_all();
}

void IndexCatchUp::stopAndWait() {
  stop();
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !working_; });
}

bool IndexCatchUp::busy() {
  std::lock_guard lock(mutex_);
  return working_ || next_.has_value();
}

bool IndexCatchUp::stopped(std::uint64_t number, const std::stop_token& stop) {
  std::lock_guard lock(mutex_);
  return stop.stop_requested() || number != number_;
}

void IndexCatchUp::run(std::stop_token stop) {
  for (;;) {
    std::string path;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return next_.has_value(); })) return;
      path = std::move(*next_);
      next_.reset();
      working_ = true;
    }
    catchUp(path, stop);
    std::lock_guard lock(mutex_);
    working_ = false;
    wake_.notify_all();
  }
}

void IndexCatchUp::runParts(SQLite::Database& db, const std::function<std::optional<std::int64_t>()>& work,
                            std::uint64_t number, const std::stop_token& stop,
                            const std::function<void(std::int64_t)>& done) {
  while (!stopped(number, stop)) {
    if (anotherWaits()) {
      std::this_thread::sleep_for(kYieldAfterWaitForPart / 4);
      continue;
    }
    const std::optional<std::int64_t> did = runPart(db, work, [&] { return stopped(number, stop); });
    if (!did) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, stop, kRetryAfter, [&] { return number != number_; });
      continue;
    }
    if (*did == 0) return;
    done(*did);
  }
}

void IndexCatchUp::catchUp(const std::string& path, std::stop_token stop) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    number = number_;
  }
  std::int64_t done = 0;
  std::int64_t total = 0;
  try {
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    db.exec("PRAGMA cache_size = -" + std::to_string(kCacheKiB));
    db.exec("PRAGMA cache_spill = OFF");
    {
      std::lock_guard lock(mutex_);
      db_ = db.getHandle();
    }
    struct Forget {
      IndexCatchUp& self;
      ~Forget() {
        std::lock_guard lock(self.mutex_);
        self.db_ = nullptr;
      }
    } forget{*this};
    sqlite3_busy_timeout(db.getHandle(), kCommitWaitMs);
    for (;;) {
      const std::int64_t behind = searchIndexBacklog(db);
      total = done + behind;
      if (behind > 0) progress_(done, total, false);
      const auto indexed = [&](std::int64_t files) {
        done += files;
        // Files imported meanwhile join the count.
        if (done > total) total = done;
        progress_(done, total, false);
      };
      if (behind > 0) {
        runParts(
            db, [&] { return indexFiles(db, rule_, [&] { return stopped(number, stop); }); }, number, stop, indexed);
      }
      // Asked again meanwhile (an import ended): the same catch-up goes on with what it added.
      std::lock_guard lock(mutex_);
      if (stop.stop_requested() || number != number_ || !next_ || *next_ != path) break;
      next_.reset();
    }
    if (done > 0)
      runParts(
          db, [&] { return mergeSegments(db); }, number, stop, [](std::int64_t) {});
  } catch (const std::exception&) {
    // Stopped, or the catalogue cannot be written here: what is not indexed yet is found the
    // slower way, and the next catch-up takes it on.
  }
  progress_(done, total, true);
}

}  // namespace foliot
