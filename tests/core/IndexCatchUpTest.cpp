// The search index caught up off the window's thread: in parts that each commit whole, held off
// while matches are read, waiting out another's write, stopped between parts with the index
// right, its progress in the status line; and a search while it runs.

#include "core/Workspace.h"
#include "core/filelist/BackgroundSearch.h"
#include "core/mainwindow/SearchCatchUp.h"
#include "core/search/IndexCatchUp.h"
#include "core/catalogue/SearchIndex.h"
#include "core/search/SearchSource.h"
#include "tests/support/CallQueue.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace foliot {
namespace {

using Keys = std::vector<Key>;
using test::CallQueue;

// Parts smaller than the program's, to keep the catalogue small: three parts and a piece of new
// files, and some files indexed before and changed since.
constexpr std::int64_t kFilesPerPart = 4000;
constexpr std::int64_t kIndexedFiles = 100;
constexpr std::int64_t kNewFiles = 3 * kFilesPerPart + 123;

struct Step {
  std::int64_t done, total;
  bool finished;
};

// The catch-up's calls, as its thread makes them.
class Steps {
 public:
  void add(Step step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(step);
    changed_.notify_all();
  }
  // Waits for a call that meets the test; false when none comes for long.
  template <typename Test>
  bool waitFor(Test test) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] {
      for (const Step& step : steps_) {
        if (test(step)) return true;
      }
      return false;
    });
  }
  bool waitForEnd() {
    return waitFor([](const Step& step) { return step.finished; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    steps_.clear();
  }
  std::vector<Step> all() {
    std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Step> steps_;
};

Keys keysIn(const DataSource& data) {
  Keys keys;
  for (std::int64_t row = 0; row < data.rowCount(); ++row) keys.push_back(*data.keyAt(row));
  return keys;
}

class IndexCatchUpTest : public ::testing::Test {
 protected:
  IndexCatchUpTest() {
    test::makeCatalogue(path());
    ws.catalogue = std::make_unique<Catalogue>(path());
    ws.attachDataSources();
    ws.fileListMode = 10;
    db().exec(
        "INSERT INTO site (site, ipname) VALUES (1, 'host'); "
        "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub')");
    addFiles(0, kIndexedFiles);
    catchUpSearchIndex(db());
    db().exec("UPDATE file SET dsc = 'changed wombat' WHERE file % 10 = 3");
    addFiles(kIndexedFiles, kNewFiles);
  }

  std::string path() const { return dir.file("FOLIOT.mdb"); }
  SQLite::Database& db() { return ws.catalogue->db(); }

  void addFiles(std::int64_t from, std::int64_t count) {
    SQLite::Transaction transaction(db());
    SQLite::Statement insert(db(),
                             "INSERT INTO file (directory, site, name, dsc, deleted, retrieve, new) "
                             "VALUES (1, 1, ?1, ?2, 0, 0, 0)");
    for (std::int64_t i = from; i < from + count; ++i) {
      insert.bind(1, "F" + std::to_string(i) + ".ZIP");
      insert.bind(2, i % 1000 == 7 ? "a rare quokka tool" : "Windows utility");
      insert.exec();
      insert.reset();
    }
    transaction.commit();
  }

  // What the index finds for a term that only files added or changed since hold, against the
  // files that hold it: equal once the index has caught up with them.
  std::int64_t indexed(const char* trigrams) {
    SQLite::Statement query(db(), "SELECT count(*) FROM file_search WHERE file_search MATCH ?1");
    query.bind(1, trigrams);
    query.executeStep();
    return query.getColumn(0).getInt64();
  }
  std::int64_t holding(const char* like, std::int64_t upTo = INT64_MAX) {
    SQLite::Statement query(db(), "SELECT count(*) FROM file WHERE dsc LIKE ?1 AND file <= ?2");
    query.bind(1, like);
    query.bind(2, upTo);
    query.executeStep();
    return query.getColumn(0).getInt64();
  }
  std::int64_t mark() { return db().execAndGet("SELECT indexed FROM file_search_state").getInt64(); }

  // The files each part indexed, from the calls of a catch-up that has ended.
  std::vector<std::int64_t> partSizes() {
    std::vector<std::int64_t> sizes;
    const std::vector<Step> seen = steps.all();
    for (std::size_t i = 1; i < seen.size(); ++i) {
      if (!seen[i].finished) sizes.push_back(seen[i].done - seen[i - 1].done);
    }
    return sizes;
  }

  // Right and whole: every file behind indexed, what the index finds the files', FTS5 agreeing.
  void expectCaughtUp() {
    EXPECT_EQ(searchIndexBacklog(db()), 0);
    EXPECT_FALSE(searchIndexNeedsRepair(db()));
    EXPECT_EQ(indexed("\"quo\" AND \"kka\""), holding("%quokka%"));
    EXPECT_EQ(indexed("\"wom\" AND \"bat\""), kIndexedFiles / 10);
    EXPECT_NO_THROW(db().exec("INSERT INTO file_search (file_search, rank) VALUES ('integrity-check', 1)"));
  }

  // FTS5's limit for merging a whole level at once, as the catalogue holds it: its own when unset.
  int crisisMerge() {
    SQLite::Statement query(db(), "SELECT v FROM file_search_config WHERE k = 'crisismerge'");
    return query.executeStep() ? query.getColumn(0).getInt() : 16;
  }

  Keys readHere(const std::string& term) {
    DataSource data("here");
    data.attach(&db());
    data.setRecordSource(searchSource(term, ws.fileListMode % 10));
    data.refresh();
    return keysIn(data);
  }

  test::TempDir dir;
  Workspace ws;
  Steps steps;
};

TEST_F(IndexCatchUpTest, IndexesEveryFileBehindInPartsThatEachCommit) {
  const std::int64_t behind = searchIndexBacklog(db());
  ASSERT_EQ(behind, kNewFiles + kIndexedFiles / 10);
  {
    IndexCatchUp catchUp(
        [this](std::int64_t done, std::int64_t total, bool finished) {
          steps.add({done, total, finished});
        },
        kFilesPerPart);
    catchUp.start(path());
    ASSERT_TRUE(steps.waitForEnd());
  }
  const std::vector<Step> seen = steps.all();
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen.front().done, 0);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].total, behind);
    if (!seen[i].finished) {
      EXPECT_GT(seen[i].done, seen[i - 1].done);
    }
    EXPECT_LE(seen[i].done - seen[i - 1].done, kFilesPerPart);
  }
  EXPECT_EQ(seen.back().done, behind);
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_FALSE(searchIndexNeedsRepair(db()));
  // The new files and the changed ones are found by the index alone, the old text no more.
  EXPECT_EQ(indexed("\"quo\" AND \"kka\""), holding("%quokka%"));
  EXPECT_EQ(indexed("\"wom\" AND \"bat\""), kIndexedFiles / 10);
  EXPECT_EQ(indexed("\"dow\""), holding("%Windows%"));
  // And FTS5 agrees that the index is its content's.
  EXPECT_NO_THROW(db().exec("INSERT INTO file_search (file_search, rank) VALUES ('integrity-check', 1)"));
}

// The clock is the test's: each look at it is 10 ms later, so a part of 50 ms takes five steps.
TEST_F(IndexCatchUpTest, APartCommitsOnceItHasRunItsTime) {
  std::atomic<int> looks{0};
  PartRule rule{.files = 1000000, .time = std::chrono::milliseconds(50), .filesPerStep = 100, .clock = [&looks] {
                  return PartRule::Clock::time_point(std::chrono::milliseconds(10 * looks++));
                }};
  const std::int64_t behind = searchIndexBacklog(db());
  {
    IndexCatchUp catchUp(
        [this](std::int64_t done, std::int64_t total, bool finished) {
          steps.add({done, total, finished});
        },
        rule);
    catchUp.start(path());
    ASSERT_TRUE(steps.waitForEnd());
  }
  const std::vector<std::int64_t> sizes = partSizes();
  ASSERT_FALSE(sizes.empty());
  for (const std::int64_t size : sizes) EXPECT_LE(size, 500);
  EXPECT_GE(static_cast<std::int64_t>(sizes.size()), (behind + 499) / 500);
  EXPECT_EQ(steps.all().back().done, behind);
  expectCaughtUp();
  EXPECT_EQ(crisisMerge(), 16);
}

// The window's connection writes while a part runs: the part commits what it has at its next
// step rather than run on (its time is an hour), the write goes through, and the catch-up goes on.
TEST_F(IndexCatchUpTest, AWaitingWindowHasThePartCommitAtItsNextStep) {
  letGoFirst(db().getHandle(), 5000);
  std::atomic<int> looks{0};
  std::thread window;
  PartRule rule{.files = 1000000, .time = std::chrono::hours(1), .filesPerStep = 100, .clock = [&] {
                  // After the part's first step: the window writes, and waits for the lock.
                  if (looks++ == 1) {
                    window = std::thread([this] { db().exec("UPDATE System SET frmKeyTop = 77"); });
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                    while (!windowWaitsForLock() && std::chrono::steady_clock::now() < giveUp)
                      std::this_thread::yield();
                  }
                  return PartRule::Clock::time_point();
                }};
  const std::int64_t behind = searchIndexBacklog(db());
  {
    IndexCatchUp catchUp(
        [this](std::int64_t done, std::int64_t total, bool finished) {
          steps.add({done, total, finished});
        },
        rule);
    catchUp.start(path());
    ASSERT_TRUE(steps.waitForEnd());
  }
  ASSERT_TRUE(window.joinable());
  window.join();
  const std::vector<std::int64_t> sizes = partSizes();
  ASSERT_GE(sizes.size(), 2u);
  EXPECT_EQ(sizes.front(), 200);
  EXPECT_EQ(steps.all().back().done, behind);
  EXPECT_EQ(db().execAndGet("SELECT count(*) FROM System WHERE frmKeyTop = 77").getInt(),
            db().execAndGet("SELECT count(*) FROM System").getInt());
  expectCaughtUp();
}

// A stop in the middle of a part undoes it whole: FTS5's merge limit, raised for the part, too.
TEST_F(IndexCatchUpTest, AStopInAPartUndoesItAndTheMergeLimitItRaised) {
  std::atomic<int> looks{0};
  IndexCatchUp* running = nullptr;
  PartRule rule{.files = 1000000, .time = std::chrono::hours(1), .filesPerStep = 100, .clock = [&] {
                  if (looks++ == 3) running->stop();
                  return PartRule::Clock::time_point();
                }};
  const std::int64_t behind = searchIndexBacklog(db());
  IndexCatchUp catchUp(
      [this](std::int64_t done, std::int64_t total, bool finished) {
        steps.add({done, total, finished});
      },
      rule);
  running = &catchUp;
  catchUp.start(path());
  ASSERT_TRUE(steps.waitForEnd());
  EXPECT_EQ(steps.all().back().done, 0);
  EXPECT_EQ(searchIndexBacklog(db()), behind);
  EXPECT_EQ(crisisMerge(), 16);
  EXPECT_FALSE(searchIndexNeedsRepair(db()));
  EXPECT_EQ(readHere("quokka").size(), static_cast<std::size_t>(holding("%quokka%")));
}

TEST_F(IndexCatchUpTest, AStopBetweenPartsKeepsThoseCommittedAndTheIndexRight) {
  std::mutex mutex;
  std::condition_variable resume;
  bool go = false;
  IndexCatchUp catchUp(
      [&](std::int64_t done, std::int64_t total, bool finished) {
        steps.add({done, total, finished});
        // Held after its first part, until the test has stopped it.
        if (done > 0 && !finished) {
          std::unique_lock lock(mutex);
          resume.wait(lock, [&] { return go; });
        }
      },
      kFilesPerPart);
  const std::int64_t behind = searchIndexBacklog(db());
  catchUp.start(path());
  ASSERT_TRUE(steps.waitFor([](const Step& step) { return step.done > 0; }));
  catchUp.stop();
  {
    std::lock_guard lock(mutex);
    go = true;
  }
  resume.notify_all();
  ASSERT_TRUE(steps.waitForEnd());
  const std::int64_t done = steps.all().back().done;
  EXPECT_GT(done, 0);
  EXPECT_LT(done, behind);
  EXPECT_EQ(searchIndexBacklog(db()), behind - done);
  EXPECT_FALSE(searchIndexNeedsRepair(db()));
  EXPECT_LT(mark(), kIndexedFiles + kNewFiles);
  // What the index holds up to the mark is right, and the search finds the rest.
  EXPECT_EQ(indexed("\"quo\" AND \"kka\""), holding("%quokka%", mark()));
  EXPECT_EQ(readHere("quokka").size(), static_cast<std::size_t>(holding("%quokka%")));
  // The next catch-up takes on the rest.
  steps.clear();
  catchUp.start(path());
  ASSERT_TRUE(steps.waitForEnd());
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_EQ(indexed("\"quo\" AND \"kka\""), holding("%quokka%"));
}

TEST_F(IndexCatchUpTest, WaitsWhileMatchesAreReadAndWhileAnotherWrites) {
  const std::int64_t behind = searchIndexBacklog(db());
  IndexCatchUp catchUp(
      [this](std::int64_t done, std::int64_t total, bool finished) {
        steps.add({done, total, finished});
      },
      kFilesPerPart);
  {
    // A reading of matches in this process: no part runs beside it.
    const std::shared_lock reading(catchUpGate());
    catchUp.start(path());
    ASSERT_TRUE(steps.waitFor([](const Step& step) { return step.total > 0; }));
    EXPECT_TRUE(catchUp.busy());
    EXPECT_EQ(searchIndexBacklog(db()), behind);
    // A search meanwhile finds the files not indexed yet.
    EXPECT_EQ(readHere("quokka").size(), static_cast<std::size_t>(holding("%quokka%")));
    EXPECT_EQ(readHere("wombat").size(), static_cast<std::size_t>(kIndexedFiles / 10));
  }
  ASSERT_TRUE(steps.waitForEnd());
  EXPECT_EQ(searchIndexBacklog(db()), 0);

  // The window's connection writing for long (an import while the program runs): the catch-up
  // waits for it, however long, and then catches up with what it wrote.
  steps.clear();
  addFiles(kIndexedFiles + kNewFiles, 10);
  SQLite::Transaction importing(db(), SQLite::TransactionBehavior::IMMEDIATE);
  db().exec("UPDATE file SET dsc = 'a rare quokka tool' WHERE file = 1");
  catchUp.start(path());
  ASSERT_TRUE(steps.waitFor([](const Step& step) { return step.total > 0; }));
  EXPECT_EQ(searchIndexBacklog(db()), 11);
  importing.commit();
  ASSERT_TRUE(steps.waitForEnd());
  EXPECT_EQ(steps.all().back().done, 11);
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_EQ(indexed("\"quo\" AND \"kka\""), holding("%quokka%"));
}

TEST_F(IndexCatchUpTest, TheStatusLineShowsTheProgressAndThenReady) {
  CallQueue calls;
  SearchCatchUp catchUp(ws.handle(), ws.window(),
                        [&calls](std::function<void()> call) { calls.post(std::move(call)); });
  const std::int64_t behind = searchIndexBacklog(db());
  std::vector<std::string> statuses;
  ws.subscriptions.push_back(ws.textsSignal.connect([&] {
    if (statuses.empty() || statuses.back() != ws.texts.status) statuses.push_back(ws.texts.status);
  }));
  catchUp.start();
  ASSERT_TRUE(calls.runUntil([&] { return !catchUp.busy(); }));
  calls.drain();
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses.front(), " Preparing the search index... 0 of " + std::to_string(behind));
  EXPECT_EQ(statuses[statuses.size() - 2],
            " Preparing the search index... " + std::to_string(behind) + " of " + std::to_string(behind));
  EXPECT_EQ(statuses.back(), " Ready.");

  // A status another put up meanwhile stays when the catch-up ends.
  addFiles(kIndexedFiles + kNewFiles, 5);
  catchUp.start();
  ASSERT_TRUE(calls.runUntil([&] { return ws.texts.status == SearchCatchUp::progressText(0, 5); }));
  ws.setStatus(" Refreshing index...");
  ASSERT_TRUE(calls.runUntil([&] { return !catchUp.busy(); }));
  calls.drain();
  EXPECT_EQ(ws.texts.status, " Refreshing index...");
  EXPECT_EQ(searchIndexBacklog(db()), 0);
}

TEST_F(IndexCatchUpTest, ASearchShowsWhatItReadWhenOnlyTheCatchUpCommittedMeanwhile) {
  CallQueue calls;
  BackgroundSearch search(ws, [&calls](std::function<void()> call) { calls.post(std::move(call)); });
  const Keys whole = readHere("quokka");
  search.search("quokka");
  // The first screen is on its way to the window's thread when a part of the catch-up commits.
  ASSERT_TRUE(calls.waitFor(1));
  IndexCatchUp catchUp(
      [this](std::int64_t done, std::int64_t total, bool finished) {
        steps.add({done, total, finished});
      },
      kFilesPerPart);
  catchUp.start(path());
  ASSERT_TRUE(steps.waitFor([](const Step& step) { return step.done > 0; }));
  calls.drain();
  EXPECT_FALSE(search.waiting()) << "read again for a change that changes no match";
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  EXPECT_EQ(keysIn(ws.data.filesList), whole);
  // A change of the files by the window's own connection is still read again.
  search.search("wombat");
  ASSERT_TRUE(calls.waitFor(1));
  db().exec("UPDATE file SET dsc = 'no longer' WHERE file = 3");
  calls.drain();
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  calls.drain();
  EXPECT_EQ(keysIn(ws.data.filesList), readHere("wombat"));
  EXPECT_EQ(readHere("wombat").size(), static_cast<std::size_t>(kIndexedFiles / 10 - 1));
}

}  // namespace
}  // namespace foliot
