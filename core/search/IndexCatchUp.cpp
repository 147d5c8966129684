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
// A part waits this long after the last such wait: that connection looks again within it.
constexpr auto kYieldAfterWait = std::chrono::milliseconds(30);
constexpr int kWaitStepsMs[] = {1, 2, 5, 10};

// A part of the catch-up holds the write lock: the wait for it ends with the part, and does not
// count against the limit, which is for another program's transactions.
std::atomic<bool> partHoldsLock{false};

int waitGoingFirst(void*, int count) {
  lastWait = Clock::now().time_since_epoch().count();
  // Only the thread of the connection that goes first calls this, one wait at a time.
  static int waitedMs = 0;
  if (count == 0) waitedMs = 0;
  if (waitedMs >= waitLimitMs.load()) return 0;
  const int step = kWaitStepsMs[std::min(count, 3)];
  std::this_thread::sleep_for(std::chrono::milliseconds(step));
  if (!partHoldsLock) waitedMs += step;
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

bool anotherWaits() { return Clock::now() - Clock::time_point(Clock::duration(lastWait.load())) < kYieldAfterWait; }

bool busy(const SQLite::Exception& e) {
  const int code = e.getErrorCode() & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// A part: the write lock taken at once or not at all, its files indexed in the page cache, and
// committed whole between two reads of matches. Returns the files indexed, or nothing when the
// lock was not to be had.
std::optional<std::int64_t> indexPart(SQLite::Database& db, std::int64_t filesPerPart,
                                      const std::function<bool()>& stopped) {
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
    const std::int64_t files = catchUpSearchIndexPart(db, filesPerPart);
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
    return files;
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

}  // namespace

std::shared_timed_mutex& catchUpGate() {
  static std::shared_timed_mutex gate;
  return gate;
}

std::uint64_t catchUpCommits() { return commits.load(); }

void letGoFirst(sqlite3* db, int timeoutMs) {
  waitLimitMs = timeoutMs;
  sqlite3_busy_handler(db, waitGoingFirst, nullptr);
}

IndexCatchUp::IndexCatchUp(Progress progress, std::int64_t filesPerPart)
    : progress_(std::move(progress)),
      filesPerPart_(filesPerPart),
      thread_([this](std::stop_token stop) { run(stop); }) {}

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
      while (behind > 0 && !stopped(number, stop)) {
        if (anotherWaits()) {
          std::this_thread::sleep_for(kYieldAfterWait / 3);
          continue;
        }
        const std::optional<std::int64_t> files = indexPart(db, filesPerPart_, [&] { return stopped(number, stop); });
        if (!files) {
          std::unique_lock lock(mutex_);
          wake_.wait_for(lock, stop, kRetryAfter, [&] { return number != number_; });
          continue;
        }
        if (*files == 0) break;
        done += *files;
        // Files imported meanwhile join the count.
        if (done > total) total = done;
        progress_(done, total, false);
      }
      // Asked again meanwhile (an import ended): the same catch-up goes on with what it added.
      std::lock_guard lock(mutex_);
      if (stop.stop_requested() || number != number_ || !next_ || *next_ != path) break;
      next_.reset();
    }
  } catch (const std::exception&) {
    // Stopped, or the catalogue cannot be written here: what is not indexed yet is found the
    // slower way, and the next catch-up takes it on.
  }
  progress_(done, total, true);
}

}  // namespace foliot
