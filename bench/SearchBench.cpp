// foliot-search-bench: the search over a large catalogue, and what its index costs an import.
//
//   foliot-search-bench import CATALOGUE INDEX [catch-up] [memory-journal]
//       Opens CATALOGUE as the program does and imports INDEX into it as the start-up does
//       (one transaction that takes the write lock at once, the real reader and Reconciler,
//       Yes to "already loaded"); with catch-up, then brings the search index up to date.
//       memory-journal keeps SQLite's statement journals in memory (PRAGMA temp_store).
//       Prints the seconds of the import and of the catch-up.
//   foliot-search-bench upgrade CATALOGUE
//       Gives a version-1 catalogue its search index, as its first open does.
//   foliot-search-bench first-screen CATALOGUE [RUNS]
//       For each term and order of a table: the first screen of the search (the keys of its
//       first 40 rows, then those rows read as a list reads them), against a baseline in the
//       same run, the statement a search without an index would be (LIKE on the four columns
//       in the list's order, LIMIT 40), read the same way. Also the whole list of matches.
//       Medians of RUNS runs (default 5) of each. Exits 1 if the lists differ. The search looks
//       up the rarest trigrams of a term of two words; "all trigrams" is the same search with
//       every trigram looked up, as before.
//   foliot-search-bench typing CATALOGUE [RUNS]
//       For each term of the same table, the search as the file list shows it while the user
//       types: before, the first screen and then every match read on the window's thread
//       (searchFiles, finishSearch); now, both read by BackgroundSearch off it. For each: the time
//       to the first screen shown, and the longest step on the window's thread (the time a
//       keystroke may wait). Medians of RUNS runs (default 5).
//
// Times are wall-clock, measured in this process around the work alone.

#include "core/Workspace.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/SearchIndex.h"
#include "core/filelist/BackgroundSearch.h"
#include "core/filelist/FileSearch.h"
#include "core/import/ImportDriver.h"
#include "core/import/Reconciler.h"
#include "core/ports/ImportProgress.h"
#include "core/ports/ScriptedMessages.h"
#include "core/search/IndexCatchUp.h"
#include "core/catalogue/SearchIndex.h"
#include "core/upgrade/CatalogueUpgrade.h"
#include "core/search/SearchSource.h"
#include "core/upgrade/CatalogueUpgrade.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace foliot;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class SilentProgress : public ImportProgress {
 public:
  void setStatus(const std::string&) override {}
  void setCounter(ImportCounter, std::int64_t) override {}
  void showWindow() override {}
  void yieldToWindowSystem() override {}
};

int importCommand(const std::string& path, const std::string& index, bool catchUp, bool memoryJournal) {
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  if (memoryJournal) db.exec("PRAGMA temp_store = MEMORY");
  auto start = Clock::now();
  {
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    NavigationState navigation;
    ImportCounters counters;
    ImportFlags flags;
    SilentProgress progress;
    ScriptedMessages messages({true});
    Reconciler reconciler(db, navigation, counters, progress, messages);
    if (importIndexFile(index, reconciler, progress, messages, flags).outcome != ImportOutcome::Completed) {
      std::fprintf(stderr, "the import of %s did not complete\n", index.c_str());
      return 1;
    }
    reconciler.finish();
    transaction.commit();
  }
  const double imported = secondsSince(start);
  double caughtUp = 0;
  if (catchUp) {
    start = Clock::now();
    catchUpSearchIndex(db);
    caughtUp = secondsSince(start);
  }
  std::printf("import %.3f s, catch-up %.3f s\n", imported, caughtUp);
  return 0;
}

// The search index's catch-up of every file behind: in one transaction, as the window's thread
// ran it before the main window opened ("one"), or in parts on the catch-up's own thread while
// this thread, as the window's, reads a first screen and writes a settings value by turns every
// 20 ms on the catalogue's connection ("parts"): the total time, and the longest of those reads
// and writes, against the same taken with nothing beside them.
int catchUpCommand(const std::string& path, bool inParts) {
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  const std::int64_t behind = searchIndexBacklog(db);
  // One look of the window's: the first rows of a search, or a write of its own.
  bool write = false;
  double longestRead = 0;
  double longestWrite = 0;
  std::vector<double> writes;
  const auto look = [&db, &write, &longestRead, &longestWrite, &writes] {
    const auto start = Clock::now();
    if (write) {
      db.exec("UPDATE System SET ShowMain = ShowMain WHERE Active = -1");
    } else {
      DataSource data("look");
      data.attach(&db);
      data.setRecordSource(searchSource("utility", 0, kSearchFirstScreenRows, &db));
      data.refresh();
      for (std::int64_t row = 0; row < data.rowCount(); ++row) data.value(row, "name");
    }
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (write) writes.push_back(took);
    double& longest = write ? longestWrite : longestRead;
    longest = std::max(longest, took);
    write = !write;
    return took;
  };
  double alone = 0;
  for (int i = 0; i < 10; ++i) alone = std::max(alone, look());
  longestRead = longestWrite = 0;
  writes.clear();
  const auto start = Clock::now();
  double longest = 0;
  double longestPart = 0;
  double afterParts = 0;
  if (!inParts) {
    catchUpSearchIndex(db);
  } else {
    std::atomic<bool> finished{false};
    letGoFirst(db.getHandle(), 5000);
    auto last = Clock::now();
    PartRule rule;
    if (const char* files = getenv("FOLIOT_BENCH_PART_FILES")) rule.files = std::atoll(files);
    if (const char* ms = getenv("FOLIOT_BENCH_PART_MS")) rule.time = std::chrono::milliseconds(std::atoll(ms));
    if (const char* step = getenv("FOLIOT_BENCH_STEP_FILES")) rule.filesPerStep = std::atoll(step);
    IndexCatchUp catchUp(
        [&](std::int64_t done, std::int64_t, bool end) {
          const double gap = secondsSince(last) * 1000;
          last = Clock::now();
          if (getenv("FOLIOT_BENCH_PARTS"))
            std::fprintf(stderr, "part at %lld: %.1f ms\n", static_cast<long long>(done), gap);
          // The last call comes after the merging of FTS5's segments that follows the parts.
          if (end) {
            afterParts = gap;
            finished = true;
          } else {
            longestPart = std::max(longestPart, gap);
          }
        },
        rule);
    catchUp.start(path);
    const bool looks = getenv("FOLIOT_BENCH_NO_LOOKS") == nullptr;
    while (!finished) {
      if (looks) longest = std::max(longest, look());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const double took = secondsSince(start);
  std::printf("catch-up of %lld files %s: %.3f s", static_cast<long long>(behind),
              inParts ? "in parts" : "in one transaction", took);
  if (inParts) {
    std::printf(
        "; longest part %.1f ms; merging after the parts %.1f ms; longest look of the window's meanwhile %.1f ms "
        "(read %.1f ms, write %.1f ms; %.1f ms alone)",
        longestPart, afterParts, longest, longestRead, longestWrite, alone);
    std::sort(writes.begin(), writes.end());
    if (!writes.empty()) {
      const auto over = std::count_if(writes.begin(), writes.end(), [](double ms) { return ms > 250; });
      std::printf("; %zu writes: median %.1f ms, 99th percentile %.1f ms, %td over 250 ms", writes.size(),
                  writes[writes.size() / 2], writes[writes.size() * 99 / 100], over);
    }
  }
  std::printf("\n");
  return searchIndexBacklog(db) == 0 ? 0 : 1;
}

int upgradeCommand(const std::string& path) {
  Catalogue catalogue(path);
  if (!needsUpgrade(catalogue.db())) {
    std::fprintf(stderr, "%s needs no upgrade\n", path.c_str());
    return 1;
  }
  const auto start = Clock::now();
  upgradeCatalogue(catalogue.db());
  std::printf("upgrade %.3f s\n", secondsSince(start));
  return 0;
}

// Words of the synthetic descriptions, alone and two together, a file extension, pieces of the
// base-36 names, a trigram across two words, and terms found nowhere.
const std::vector<std::string> kTerms = {
    "Windows", "zip",          "ate", "e f", "editor viewer", "Visual Basic", "0A1B", "00LF", "compression archive",
    "qqq",     "no such words"};

// What a list shows of its first screen: the keys, then each row as the grid paints it.
std::vector<Key> firstScreen(DataSource& data, const RecordSource& source, double& seconds) {
  const auto start = Clock::now();
  data.setRecordSource(source);
  data.refresh();
  std::vector<Key> keys;
  for (std::int64_t row = 0; row < std::min<std::int64_t>(data.rowCount(), kSearchFirstScreenRows); ++row) {
    keys.push_back(*data.keyAt(row));
    for (const char* column : {"name", "date", "dsc", "new", "deleted", "retrieve", "userdsc", "notes"}) {
      data.value(row, column);
    }
  }
  seconds = secondsSince(start);
  return keys;
}

// The search as one would write it without an index.
RecordSource naiveSearch(const std::string& term, int order) {
  static const char* const orders[7] = {"name, file",    "date DESC, file DESC", "dsc, file", "userdsc, file",
                                        "deleted, file", "retrieve, file",       "new, file"};
  RecordSource source = searchSource(term, order, kSearchFirstScreenRows);
  source.keysQuery = std::string("SELECT file FROM file WHERE name LIKE ?1 ESCAPE '\\' OR dsc LIKE ?1 ESCAPE '\\' ") +
                     "OR userdsc LIKE ?1 ESCAPE '\\' OR notes LIKE ?1 ESCAPE '\\' ORDER BY " + orders[order] +
                     " LIMIT " + std::to_string(kSearchFirstScreenRows);
  std::string pattern = "%";
  for (char c : term) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  source.parameters = {pattern + "%"};
  return source;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int firstScreenCommand(const std::string& path, int runs) {
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  if (const std::int64_t behind = searchIndexBacklog(db); behind != 0) {
    std::fprintf(stderr, "the search index of %s is %lld files behind: catch it up first\n", path.c_str(),
                 static_cast<long long>(behind));
    return 1;
  }
  const std::int64_t files = db.execAndGet("SELECT count(*) FROM file").getInt64();
  const std::vector<std::string>& terms = kTerms;
  const char* const orderNames[7] = {"name", "date", "dsc", "userdsc", "deleted", "retrieve", "new"};
  DataSource data("search"), baseline("baseline");
  data.attach(&db);
  baseline.attach(&db);
  int status = 0;
  double worst = 0;
  std::string worstAt;
  std::printf("%lld files; medians of %d runs; target: a first screen within 50 ms\n", static_cast<long long>(files),
              runs);
  std::printf("%-20s %-8s %8s | %10s %10s %8s %9s | %10s | %12s %8s\n", "term", "order", "matches", "search ms",
              "naive ms", "ratio", "/ target", "whole ms", "all trigrams", "ratio");
  for (const std::string& term : terms) {
    for (int order = 0; order < 7; ++order) {
      std::vector<double> searchTimes, naiveTimes, wholeTimes, allTimes;
      std::vector<Key> mine, theirs, all;
      std::int64_t matches = 0;
      for (int run = 0; run < runs; ++run) {
        double s = 0, n = 0, a = 0;
        all = firstScreen(data, searchSource(term, order, kSearchFirstScreenRows), a);
        allTimes.push_back(a * 1000);
        mine = firstScreen(data, searchSource(term, order, kSearchFirstScreenRows, &db), s);
        theirs = firstScreen(baseline, naiveSearch(term, order), n);
        const auto start = Clock::now();
        data.setRecordSource(searchSource(term, order, &db));
        data.refresh();
        wholeTimes.push_back(secondsSince(start) * 1000);
        matches = data.rowCount();
        searchTimes.push_back(s * 1000);
        naiveTimes.push_back(n * 1000);
      }
      std::vector<Key> head;
      for (std::int64_t row = 0; row < std::min<std::int64_t>(data.rowCount(), kSearchFirstScreenRows); ++row) {
        head.push_back(*data.keyAt(row));
      }
      const double s = median(searchTimes), n = median(naiveTimes), w = median(wholeTimes);
      const double a = median(allTimes);
      const bool same = mine == theirs && mine == head && mine == all;
      if (!same) status = 1;
      if (s > worst) {
        worst = s;
        worstAt = "'" + term + "', order " + orderNames[order];
      }
      std::printf("%-20s %-8s %8lld | %10.2f %10.2f %8.3f %9.2f | %10.1f | %12.2f %8.3f%s\n",
                  ("'" + term + "'").c_str(), orderNames[order], static_cast<long long>(matches), s, n, s / n, s / 50.0,
                  w, a, s / a, same ? "" : "  DIFFERENT ROWS");
      std::fflush(stdout);
    }
  }
  std::printf("slowest first screen: %.2f ms (%s), %.2f of the 50 ms target: %s\n", worst, worstAt.c_str(),
              worst / 50.0, worst <= 50.0 ? "within" : "OVER");
  if (status != 0) std::printf("FAIL: the search and the naive statement gave different rows\n");
  return status;
}

// The window's thread of the benchmark: the calls BackgroundSearch posts, each timed.
class TimedQueue {
 public:
  void post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    arrived_.notify_all();
  }
  // Runs calls until done() holds; the longest in longest (ms).
  void runUntil(const std::function<bool()>& done, double& longest) {
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return !calls_.empty(); });
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      const auto start = Clock::now();
      call();
      longest = std::max(longest, secondsSince(start) * 1000);
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> calls_;
};

// The first screen's rows as the grid paints them.
void paintFirstScreen(DataSource& data) {
  for (std::int64_t row = 0; row < std::min<std::int64_t>(data.rowCount(), kSearchFirstScreenRows); ++row) {
    for (const char* column : {"name", "date", "dsc", "new", "deleted", "retrieve", "userdsc", "notes"})
      data.value(row, column);
  }
}

int typingCommand(const std::string& path, int runs) {
  Workspace ws;
  ws.catalogue = std::make_unique<Catalogue>(path);
  ws.attachDataSources();
  ws.fileListMode = 10;
  TimedQueue calls;
  BackgroundSearch search(ws, [&](std::function<void()> call) { calls.post(std::move(call)); });
  std::printf("%lld files; medians of %d runs; order name\n",
              static_cast<long long>(ws.catalogue->db().execAndGet("SELECT count(*) FROM file").getInt64()), runs);
  std::printf("%-22s %8s | %12s %12s | %12s %12s | %8s\n", "term", "matches", "before 1st", "before step", "now 1st",
              "now step", "step now/before");
  double worstStep = 0;
  for (const std::string& term : kTerms) {
    std::vector<double> beforeFirst, beforeStep, nowFirst, nowStep;
    for (int run = 0; run < runs; ++run) {
      searchFiles(ws, "");
      auto start = Clock::now();
      searchFiles(ws, term);
      paintFirstScreen(ws.data.filesList);
      const double first = secondsSince(start) * 1000;
      start = Clock::now();
      finishSearch(ws.data, ws.window(), ws.fileListMode, ws.db());
      beforeFirst.push_back(first);
      beforeStep.push_back(std::max(first, secondsSince(start) * 1000));

      searchFiles(ws, "");
      start = Clock::now();
      search.search(term);
      double longest = secondsSince(start) * 1000;
      calls.runUntil([&] { return !search.waiting(); }, longest);
      const auto painted = Clock::now();
      paintFirstScreen(ws.data.filesList);
      longest = std::max(longest, secondsSince(painted) * 1000);
      nowFirst.push_back(secondsSince(start) * 1000);
      calls.runUntil([&] { return search.finished(); }, longest);
      nowStep.push_back(longest);
    }
    const double bs = median(beforeStep), ns = median(nowStep);
    worstStep = std::max(worstStep, ns);
    std::printf("%-22s %8lld | %10.2f ms %9.2f ms | %10.2f ms %9.2f ms | %8.3f\n", ("'" + term + "'").c_str(),
                static_cast<long long>(ws.data.filesList.rowCount()), median(beforeFirst), bs, median(nowFirst), ns,
                ns / bs);
    std::fflush(stdout);
  }
  std::printf("longest step on the window's thread now: %.2f ms, %.2f of the 30 ms bound: %s\n", worstStep,
              worstStep / 30.0, worstStep <= 30.0 ? "within" : "OVER");
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
  try {
    if (args.size() >= 3 && args[0] == "import")
      return importCommand(args[1], args[2], has("catch-up"), has("memory-journal"));
    if (args.size() == 2 && args[0] == "upgrade") return upgradeCommand(args[1]);
    if (args.size() == 3 && args[0] == "catch-up") return catchUpCommand(args[1], args[2] == "parts");
    if (args.size() >= 2 && args[0] == "typing")
      return typingCommand(args[1], args.size() > 2 ? std::atoi(args[2].c_str()) : 5);
    if (args.size() >= 2 && args[0] == "first-screen")
      return firstScreenCommand(args[1], args.size() > 2 ? std::atoi(args[2].c_str()) : 5);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "foliot-search-bench: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: foliot-search-bench import CATALOGUE INDEX [catch-up] [memory-journal]\n"
               "       foliot-search-bench upgrade CATALOGUE\n"
               "       foliot-search-bench catch-up CATALOGUE one|parts\n"
               "       foliot-search-bench first-screen CATALOGUE [RUNS]\n"
               "       foliot-search-bench typing CATALOGUE [RUNS]\n");
  return 2;
}
