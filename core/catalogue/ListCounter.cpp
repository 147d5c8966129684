/*
 * count() queues a job under the mutex and returns its future. The worker in run() takes jobs in
 * order of arrival, has countOf() execute the SQL, fulfils the promise and then posts the
 * callback. The mutex covers only the queue, so further counts can be asked for while one is
 * running.
 */
#include "core/catalogue/ListCounter.h"

#include <sqlite3.h>

namespace foliot {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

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
      // The wait returns whether a job is queued, even after a stop request, so the destructor's
      // join lasts until the queue has been emptied.
      if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); })) {
        lock.unlock();
        connection_.close();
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
    // Set before the post, so a thread blocked on the future gets its answer without having to run
    // the posted call first.
    job.result.set_value(rows);
    post_([asker = job.asker, done = std::move(job.done), rows] {
      if (!asker.expired()) done(rows);
    });
  }
}

std::optional<std::int64_t> ListCounter::countOf(const Job& job) {
  sqlite3* db = connection_.to(job.path);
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
  // Empties only the remembered path: the handle cannot be closed here, as the statement is still
  // open until this function returns.
  connection_.forget();  // opened afresh for the next count
  return std::nullopt;
}

}  // namespace foliot
