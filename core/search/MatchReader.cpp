/*
 * Reads the keys of matches on a thread of its own, one query after another, and hands each
 * query's keys over as soon as they are complete. Jobs pass through a single slot, so a newer one
 * replaces one still waiting. Each start or cancel raises the number that tells a read whether it
 * is still wanted, and interrupts the statement under way.
 */
#include "core/search/MatchReader.h"

#include "core/search/IndexCatchUp.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <shared_mutex>

namespace foliot {
namespace {

// Keys read between two looks at whether the read is still wanted, should an interrupt come
// between two statements and be lost.
constexpr int kRowsBetweenLooks = 4096;

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

}  // namespace

MatchReader::MatchReader() : thread_([this](std::stop_token stop) { run(stop); }) {}

MatchReader::~MatchReader() {
  cancel();
  thread_.request_stop();
  wake_.notify_all();
}

void MatchReader::start(std::string path, std::vector<RecordSource> sources, Handover handover) {
  std::lock_guard lock(mutex_);
  next_ = Job{std::move(path), std::move(sources), std::move(handover), ++number_};
  if (reading_) sqlite3_interrupt(reading_);
  wake_.notify_all();
}

void MatchReader::cancel() {
  std::lock_guard lock(mutex_);
  ++number_;
  next_.reset();
  if (reading_) sqlite3_interrupt(reading_);
}

bool MatchReader::current(std::uint64_t number) {
  std::lock_guard lock(mutex_);
  return number == number_;
}

void MatchReader::run(std::stop_token stop) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return next_.has_value(); })) {
        lock.unlock();
        connection_.close();
        return;
      }
      job = std::move(*next_);
      next_.reset();
    }
    read(job);
  }
}

void MatchReader::read(const Job& job) {
  sqlite3* db = connection_.to(job.path);
  if (!db) {
    // No connection counts as a failure of the first part.
    if (current(job.number)) job.handover(0, std::nullopt);
    return;
  }
  {
    // Checked and set under one lock: a cancel before this is seen here, and a later one finds the
    // connection to interrupt.
    std::lock_guard lock(mutex_);
    if (job.number != number_) return;
    reading_ = db;
  }
  for (std::size_t part = 0; part < job.sources.size(); ++part) {
    const RecordSource& source = job.sources[part];
    std::vector<Key> keys;
    // Not SQLITE_DONE, so a query that cannot be prepared or bound counts as failed below.
    int step = SQLITE_ROW;
    bool ok = false;
    {
      // Declared before the statement, so that the statement ends (and its read with it) first.
      const std::shared_lock turn(catchUpGate());
      sqlite3_stmt* raw = nullptr;
      ok = sqlite3_prepare_v2(db, source.keysQuery.c_str(), -1, &raw, nullptr) == SQLITE_OK;
      const Statement statement(raw, sqlite3_finalize);
      for (std::size_t i = 0; ok && i < source.parameters.size(); ++i) {
        const std::string& value = source.parameters[i];
        ok = sqlite3_bind_text(raw, static_cast<int>(i + 1), value.data(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT) == SQLITE_OK;
      }
      while (ok && (step = sqlite3_step(raw)) == SQLITE_ROW) {
        keys.push_back(sqlite3_column_int64(raw, 0));
        if (keys.size() % kRowsBetweenLooks == 0 && !current(job.number)) break;
      }
    }
    // Looked at before the error: an interrupted statement also ends without SQLITE_DONE, and a
    // read no longer wanted ends without a handover.
    if (!current(job.number)) break;
    if (!ok || step != SQLITE_DONE) {
      connection_.forget();  // opened afresh for the next read
      job.handover(part, std::nullopt);
      break;
    }
    job.handover(part, std::move(keys));
  }
  std::lock_guard lock(mutex_);
  reading_ = nullptr;
}

}  // namespace foliot
