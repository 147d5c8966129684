#include "core/catalogue/ListCounter.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace foliot {
namespace {

// As the catalogue's own connection waits out another FOLIOT's write.
constexpr int kBusyTimeoutMs = 5000;

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

bool identify(const std::string& path, std::uint64_t (&file)[2]) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  file[0] = info.st_dev;
  file[1] = info.st_ino;
  return true;
}

}  // namespace

ListCounter::ListCounter(Post post) : post_(std::move(post)), thread_([this](std::stop_token stop) { run(stop); }) {}

ListCounter::~ListCounter() {
  thread_.request_stop();
  wake_.notify_all();
}

std::shared_future<std::optional<std::int64_t>> ListCounter::count(std::string path, std::string sql,
                                                                   std::vector<std::string> parameters,
                                                                   std::weak_ptr<void> asker, Done done) {
  Job job{std::move(path), std::move(sql), std::move(parameters), std::move(asker), std::move(done), {}};
  std::shared_future<std::optional<std::int64_t>> result = job.result.get_future().share();
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  wake_.notify_all();
  return result;
}

void ListCounter::run(std::stop_token stop) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); })) {
        lock.unlock();
        sqlite3_close(db_);
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // A list replaced before its count began (the user went on choosing) needs none.
    if (job.asker.expired()) {
      job.result.set_value(std::nullopt);
      continue;
    }
    const std::optional<std::int64_t> rows = countOf(job);
    job.result.set_value(rows);
    post_([asker = job.asker, done = std::move(job.done), rows] {
      if (!asker.expired()) done(rows);
    });
  }
}

sqlite3* ListCounter::connection(const std::string& path) {
  // Another file put at the path since (a catalogue made afresh, a compaction's copy) is opened
  // afresh.
  std::uint64_t file[2] = {0, 0};
  const bool known = identify(path, file);
  if (db_ && dbPath_ == path && known && file[0] == dbFile_[0] && file[1] == dbFile_[1]) return db_;
  sqlite3_close(db_);
  db_ = nullptr;
  dbPath_.clear();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  dbPath_ = path;
  dbFile_[0] = file[0];
  dbFile_[1] = file[1];
  return db_;
}

std::optional<std::int64_t> ListCounter::countOf(const Job& job) {
  sqlite3* db = connection(job.path);
  if (!db) return std::nullopt;
  sqlite3_stmt* raw = nullptr;
  bool ok = sqlite3_prepare_v2(db, job.sql.c_str(), -1, &raw, nullptr) == SQLITE_OK;
  const Statement statement(raw, sqlite3_finalize);
  for (std::size_t i = 0; ok && i < job.parameters.size(); ++i) {
    const std::string& value = job.parameters[i];
    ok = sqlite3_bind_text(raw, static_cast<int>(i + 1), value.data(), static_cast<int>(value.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
  }
  if (ok && sqlite3_step(raw) == SQLITE_ROW) return sqlite3_column_int64(raw, 0);
  dbPath_.clear();  // opened afresh for the next count
  return std::nullopt;
}

}  // namespace foliot
