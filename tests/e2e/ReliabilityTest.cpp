// What the real programs leave behind when things go wrong around them: a kill at any moment of
// an import or a compaction, a full disk, a second FOLIOT on the same catalogue, hostile input.
// The catalogue is judged by its integrity check and by an image of every table's every value.

#include "tests/e2e/ProgramRunner.h"
#include "tests/e2e/SyntheticIndex.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::Exit;
using test::Launch;
using test::ProgramFolder;
using test::Running;
using test::writeIndex;

// What a catalogue holds: its integrity, its rows per table, and one hash of its schema and
// every value of every row in rowid order.
struct Image {
  std::string integrity;
  std::map<std::string, std::int64_t> rows;
  std::uint64_t hash = 0;
  bool operator==(const Image&) const = default;
};

void PrintTo(const Image& image, std::ostream* out) {
  *out << "{integrity " << image.integrity;
  for (const auto& [table, count] : image.rows) *out << ", " << table << " " << count;
  *out << ", hash " << std::hex << image.hash << std::dec << "}";
}

// Every value of every row, mixed in order into one hash.
class RowHash {
 public:
  void add(sqlite3_stmt* row) {
    for (int c = 0; c < sqlite3_column_count(row); ++c) {
      const int type = sqlite3_column_type(row, c);
      mix(static_cast<std::uint64_t>(type));
      if (type == SQLITE_INTEGER) {
        mix(static_cast<std::uint64_t>(sqlite3_column_int64(row, c)));
      } else if (type == SQLITE_FLOAT) {
        mix(std::bit_cast<std::uint64_t>(sqlite3_column_double(row, c)));
      } else if (type != SQLITE_NULL) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, c));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, c));
        mix(size);
        mix(std::hash<std::string_view>{}(std::string_view(bytes, size)));
      }
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  void mix(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001b3ull + (hash_ >> 29); }
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Runs the query and hands each row to the hash; returns how many rows there were.
std::int64_t hashRows(SQLite::Database& db, const std::string& sql, RowHash& hash) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.getHandle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db.getHandle()));
  }
  std::int64_t rows = 0;
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    hash.add(statement);
    ++rows;
  }
  sqlite3_finalize(statement);
  if (step != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db.getHandle()));
  return rows;
}

// Opened for writing, as the next FOLIOT opens it: a journal left by a kill is rolled back first.
Image image(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  Image image;
  for (const std::string& line : test::queryRows(db, "PRAGMA integrity_check")) image.integrity += line;
  RowHash hash;
  hashRows(db, "PRAGMA user_version", hash);
  hashRows(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", hash);
  for (const std::string& table :
       test::queryRows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    // Tables without a rowid (the search index's own) are read in the order of all their columns.
    const bool withoutRowid =
        test::queryText(db, "SELECT sql LIKE '%WITHOUT ROWID%' FROM sqlite_master WHERE name = '" + table + "'") == "1";
    image.rows[table] =
        hashRows(db, "SELECT * FROM \"" + table + "\" ORDER BY " + (withoutRowid ? "1, 2" : "rowid"), hash);
  }
  image.hash = hash.value();
  return image;
}

struct Timed {
  std::optional<int> status;  // the raw wait status; none past the deadline
  milliseconds took{0};
};

Timed timedRun(const Launch& launch, milliseconds timeout = std::chrono::seconds(60)) {
  const auto started = Clock::now();
  Timed timed;
  timed.status = test::waitForStatus(test::spawn(launch), timeout);
  timed.took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
  return timed;
}

// Starts the launch and kills it with SIGKILL the given time after; returns its wait status.
int killAfter(const Launch& launch, std::chrono::microseconds moment) {
  const auto started = Clock::now();
  const pid_t pid = test::spawn(launch);
  std::this_thread::sleep_until(started + moment);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr int kKills = 50;

// A kill at any moment of an import, its commit included, leaves the catalogue exactly as it
// was before the import, its indexes too; only a kill after the commit finds the whole import
// kept. A listing small against the catalogue keeps the file list's indexes row by row; a large
// one drops them inside its transaction and builds them again before the commit.
void killImportAtRandomMoments(int earlierLines, int listingLines) {
  ProgramFolder program;
  program.install("foliot");
  // An earlier listing of the same directory: the big import updates its rows and marks others deleted.
  const std::string earlier = program.dir.file("earlier.txt");
  const std::string big = program.dir.file("big.txt");
  writeIndex(earlier, earlierLines, 3, "11/30/26");
  writeIndex(big, listingLines, 7);
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  ASSERT_EQ(program.run({earlier}).code, 0);
  const Image before = image(program.catalogue());
  ASSERT_EQ(before.integrity, "ok");
  ASSERT_EQ(before.rows.at("file"), earlierLines + 6);
  const std::string saved = program.dir.file("before.mdb");
  fs::copy_file(program.catalogue(), saved);
  const auto restore = [&] { fs::copy_file(saved, program.catalogue(), fs::copy_options::overwrite_existing); };

  // Two whole imports: how long a run takes (the shorter), and what it leaves.
  const Launch launch = program.launch({big});
  milliseconds runTime = milliseconds::max();
  for (int run = 0; run < 2; ++run) {
    const Timed whole = timedRun(launch);
    ASSERT_TRUE(exitedWith(whole.status, 0));
    runTime = std::min(runTime, whole.took);
    if (run == 0) restore();
  }
  const Image after = image(program.catalogue());
  ASSERT_EQ(after.integrity, "ok");
  ASSERT_EQ(program.rows("SELECT count(*) FROM file WHERE deleted = 0"),
            std::vector<std::string>{std::to_string(listingLines + 6)});
  // Most earlier files are not in the big listing: the kills also fall into their marking, after its last line.
  ASSERT_GT(std::stoi(program.rows("SELECT count(*) FROM file WHERE deleted = -1").at(0)), earlierLines / 2);
  restore();

  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int64_t> moment(0, std::chrono::microseconds(runTime).count());
  int asBefore = 0, killedAfterCommit = 0, endedFirst = 0, journalsLeft = 0;
  // On a loaded machine more kills may land after the import's end than its run alone suggests:
  // the kills go on, up to three times as many, until half of the planned ones fell into it.
  int kills = 0;
  for (; kills < kKills || (asBefore < kKills / 2 && kills < 3 * kKills); ++kills) {
    const int kill = kills;
    const std::chrono::microseconds at(moment(random));
    const int status = killAfter(launch, at);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "kill " << kill << " at " << at.count() << " us: status " << status;
    journalsLeft += fs::exists(program.catalogue() + "-journal");
    const Image now = image(program.catalogue());
    if (now == before && killed) {
      ++asBefore;
    } else if (now == after) {
      ++(killed ? killedAfterCommit : endedFirst);
      restore();
    } else {
      ADD_FAILURE() << "kill " << kill << " at " << at.count() << " us (status " << status << ") left "
                    << testing::PrintToString(now) << ", before the import " << testing::PrintToString(before);
      restore();
    }
  }
  // The kills fell into the import itself, most of them with its changes already on the disk.
  EXPECT_EQ(asBefore + killedAfterCommit + endedFirst, kills);
  EXPECT_GE(asBefore, kKills / 2);
  EXPECT_GE(journalsLeft, kKills / 4);
  std::printf(
      "import of %d lines: %d kills over a run of %lld ms: %d left it as before (%d of them a journal to "
      "roll back), %d came after the commit, %d after the end\n",
      listingLines, kills, static_cast<long long>(runTime.count()), asBefore, journalsLeft, killedAfterCommit,
      endedFirst);

  // Then an import that runs to its end imports everything, as on the catalogue never killed.
  const Exit last = program.run({big});
  EXPECT_EQ(last.code, 0);
  EXPECT_TRUE(last.messages.empty());
  EXPECT_EQ(image(program.catalogue()), after);
}

TEST(Reliability, ImportKilledAtAnyMomentLeavesTheCatalogueAsItWas) {
  struct Case {
    const char* route;
    int earlierLines;
    int listingLines;
  };
  // About 56 bytes a line: 12,000 lines are too few for a bulk load, 50,000 against 6,006 files are many.
  for (const Case& c : {Case{"row by row", 6000, 12000}, Case{"bulk", 6000, 50000}}) {
    SCOPED_TRACE(c.route);
    killImportAtRandomMoments(c.earlierLines, c.listingLines);
  }
}

// A catalogue with rows in every table and the free pages that deletions leave.
void fillCatalogue(const std::string& path, int files, int noteLength) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  db.exec(
      "INSERT INTO site (ipname, ipaddress) VALUES ('ftp.one.example', '192.0.2.1'), ('ftp.two.example', '192.0.2.2')");
  db.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
      "INSERT INTO directory (site, above, name, dsc) SELECT 1 + i % 2, 0, printf('dir%02d', i), 'a directory' FROM n");
  db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(files) +
          ") "
          "INSERT INTO file (directory, site, name, date, dsc, userdsc, notes, new) "
          "SELECT 1 + i % 60, 1 + i % 2, printf('F%07d.ZIP', i), '1995-01-01', "
          "printf('the description of file %d, a shareware utility for the screen', i), printf('local %d', i), "
          "printf('%d: %." +
          std::to_string(noteLength) + "c', i, 'n'), -1 FROM n");
  db.exec("INSERT INTO \"Index\" (word) VALUES ('shareware'), ('screen')");
  db.exec("INSERT INTO IndexLink (\"Index\", File) SELECT 1 + file % 2, file FROM file WHERE file % 5 = 0");
  db.exec("DELETE FROM file WHERE file % 3 = 0");
  transaction.commit();
}

// A kill at any moment of a compaction leaves a whole catalogue with every row under its own
// name: the journal a kill leaves behind is rolled back by whoever opens the catalogue next.
TEST(Reliability, CompactionKilledAtAnyMomentLeavesAWholeCatalogue) {
  test::TempDir dir;
  const std::string catalogue = dir.file("FOLIOT.mdb");
  const std::string journal = dir.file("FOLIOT.mdb-journal");
  test::makeCatalogue(catalogue);
  // Long notes make it big: a compaction of about half a second.
  fillCatalogue(catalogue, 30000, 3000);
  const Image before = image(catalogue);
  ASSERT_EQ(before.integrity, "ok");
  const auto uncompacted = fs::file_size(catalogue);

  Launch launch;
  launch.argv = {FOLIOT_COMPACT_RUNNER, catalogue};
  const Timed whole = timedRun(launch);
  ASSERT_TRUE(exitedWith(whole.status, 0));
  EXPECT_LT(fs::file_size(catalogue), uncompacted * 9 / 10);
  ASSERT_EQ(image(catalogue), before);

  std::mt19937 random(20261223);
  std::uniform_int_distribution<std::int64_t> moment(0, std::chrono::microseconds(whole.took).count());
  int journalsLeft = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::chrono::microseconds at(moment(random));
    killAfter(launch, at);
    journalsLeft += fs::exists(journal);
    ASSERT_TRUE(fs::exists(catalogue)) << "kill " << kill << " at " << at.count() << " us";
    EXPECT_EQ(image(catalogue), before) << "kill " << kill << " at " << at.count() << " us";
  }
  // Some kills fell into the copy back, where the journal is all that keeps the catalogue whole.
  EXPECT_GE(journalsLeft, 1);
  std::printf("compaction: %d kills over %lld ms, %d left a journal to roll back\n", kKills,
              static_cast<long long>(whole.took.count()), journalsLeft);

  // The next compaction removes a copy that an earlier version's compaction left.
  test::writeFile(dir.file("temp.mdb"), test::readFile(catalogue).substr(0, 1 << 20));
  EXPECT_TRUE(exitedWith(timedRun(launch).status, 0));
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"FOLIOT.mdb"});
  EXPECT_EQ(image(catalogue), before);
}

// A write past the end of the disk fails (here: past the file-size limit); the import and the
// compaction say so and leave the catalogue as it was, with nothing of theirs beside it. SQLite
// reports a write refused with EFBIG as "disk I/O error" (only ENOSPC is "database or disk is full").
TEST(Reliability, FullDiskLeavesTheCatalogueAsItWas) {
  struct Case {
    const char* name;
    std::function<Launch(ProgramFolder&)> launch;  // writes what the run needs
    std::function<rlim_t(std::uintmax_t)> limit;   // the file-size limit, from the catalogue's size
    int exitCode;
    std::string report;  // the file where the program says why
    std::vector<std::string> says;
    std::string leftover;  // what must not remain beside the catalogue
  };
  const Case cases[] = {
      {"import",
       [](ProgramFolder& p) {
         writeIndex(p.dir.file("big.txt"), 30000, 11);
         return p.launch({p.dir.file("big.txt")});
       },
       // Room for the first part of the import only: the catalogue grows by about 9 MB.
       [](std::uintmax_t size) { return size + 200001; },
       0,
       "messages.log",
       {"message\tFOLIOT\tThe catalogue could not be written; nothing of this import was kept.\\ndisk I/O error"},
       "FOLIOT.mdb-journal"},
      {"compaction",
       [](ProgramFolder& p) {
         fillCatalogue(p.catalogue(), 3000, 300);
         Launch l;
         l.argv = {FOLIOT_COMPACT_RUNNER, p.catalogue()};
         l.outputFile = p.dir.file("runner.out");
         return l;
       },
       // The compacted copy holds two thirds of the rows: half the catalogue is too little.
       [](std::uintmax_t size) { return size / 2 + 1001; },
       1,
       "runner.out",
       {"disk I/O error"},
       "FOLIOT.mdb-journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder program;
    program.install("foliot");
    ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
    Launch launch = c.launch(program);
    const Image before = image(program.catalogue());
    launch.fileSizeLimit = c.limit(fs::file_size(program.catalogue()));
    const Exit exit = program.finish(program.startAs(launch), std::chrono::seconds(60), c.report);
    EXPECT_EQ(exit.code, c.exitCode);
    EXPECT_EQ(exit.messages, c.says);
    EXPECT_EQ(image(program.catalogue()), before);
    EXPECT_FALSE(fs::exists(program.dir.file(c.leftover)));
  }
}

// BEGIN IMMEDIATE on a connection of the test's: another FOLIOT writing, which waits out the program's own
// writes (its search index catches up in the background) as another FOLIOT would.
class WriteLock {
 public:
  explicit WriteLock(const std::string& catalogue) : db_(catalogue, SQLite::OPEN_READWRITE, test::kTestBusyTimeoutMs) {
    db_.exec("BEGIN IMMEDIATE");
  }
  void release() { db_.exec("COMMIT"); }

 private:
  SQLite::Database db_;
};

// An import waits for another FOLIOT's write as long as the busy timeout; past it, the start
// (whose first write marks the catalogue in use) says the catalogue is in use and writes nothing.
TEST(Reliability, ImportWaitsForAnotherWriterAsLongAsTheBusyTimeout) {
  struct Case {
    const char* name;
    milliseconds held;  // the lock is released then, or when the import has ended
    bool commits;
  };
  const Case cases[] = {{"released after 1 s", milliseconds(1000), true},
                        {"held past the busy timeout", milliseconds(9000), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder program;
    program.install("foliot");
    ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
    writeIndex(program.dir.file("other.txt"), 500, 5);
    const Image before = image(program.catalogue());

    WriteLock lock(program.catalogue());
    const auto started = Clock::now();
    const pid_t pid = program.start({program.dir.file("other.txt")});
    int status = 0;
    bool ended = false;
    while (Clock::now() - started < c.held && !(ended = waitpid(pid, &status, WNOHANG) == pid)) {
      std::this_thread::sleep_for(milliseconds(5));
    }
    const auto waited = Clock::now() - started;
    lock.release();
    Exit exit;
    exit.code = ended ? (WIFEXITED(status) ? WEXITSTATUS(status) : -3) : test::waitForExit(pid);
    exit.messages = program.messages();
    EXPECT_EQ(exit.code, 0);
    if (c.commits) {
      EXPECT_FALSE(ended) << "ended while the lock was held";
      EXPECT_TRUE(exit.messages.empty()) << exit.messages[0];
      EXPECT_EQ(program.rows("SELECT count(*) FROM file WHERE site = 2"), std::vector<std::string>{"500"});
    } else {
      EXPECT_TRUE(ended) << "still waiting after " << c.held.count() << " ms";
      EXPECT_GE(waited, milliseconds(5000)) << "gave up before the busy timeout";
      EXPECT_EQ(exit.messages,
                std::vector<std::string>{"message\tFOLIOT\tThe catalogue " + program.catalogue() +
                                         " is in use by another program. Close it and start FOLIOT again."});
      EXPECT_EQ(image(program.catalogue()), before);
    }
  }
}

// A compaction and another FOLIOT's import on one catalogue, each started at any moment of the
// other: the import is kept, or it says it could not write; the compaction is done, or it says
// why; the catalogue is whole and holds everything that was committed.
TEST(Reliability, CompactionAndAnotherFoliotsImportKeepEachOthersWork) {
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  fillCatalogue(program.catalogue(), 30000, 3000);
  const std::string filledRows = "SELECT count(*), sum(length(notes)), sum(file) FROM file WHERE notes IS NOT NULL";
  const auto filled = program.rows(filledRows);
  const std::string catalogue = program.catalogue();
  Launch compact;
  compact.argv = {FOLIOT_COMPACT_RUNNER, catalogue};
  compact.outputFile = program.dir.file("runner.out");
  const Timed whole = timedRun(compact);
  ASSERT_TRUE(exitedWith(whole.status, 0));

  std::mt19937 random(20261224);
  const auto span = std::chrono::microseconds(whole.took).count();
  std::uniform_int_distribution<std::int64_t> offset(-span / 2, span);
  constexpr int kRuns = 12;
  int importsKept = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // A listing newer than the last: when its import is kept, its date is the directory's.
    char updated[16];
    std::snprintf(updated, sizeof updated, "01/%02d/27", run + 1);
    writeIndex(program.dir.file("other.txt"), 2000, 9, updated);
    const std::int64_t at = offset(random);
    pid_t importer = -1;
    if (at < 0) importer = program.start({program.dir.file("other.txt")});
    std::this_thread::sleep_for(std::chrono::microseconds(std::abs(at)));
    const pid_t compactor = test::spawn(compact);
    if (at >= 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(at));
      importer = program.start({program.dir.file("other.txt")});
    }
    const int compacted = test::waitForExit(compactor);
    const Exit imported = program.finish(importer);

    EXPECT_EQ(program.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(program.rows(filledRows), filled) << "the rows that were there stay";
    if (compacted != 0) {
      EXPECT_EQ(compacted, 1);
      EXPECT_EQ(test::readFile(program.dir.file("runner.out")), "database is locked\n");
    }
    EXPECT_EQ(imported.code, 0);
    const auto lastUpdated = program.rows("SELECT trim(lastup) FROM directory WHERE name = 'synthetic'");
    if (imported.messages.empty()) {
      ++importsKept;
      EXPECT_EQ(lastUpdated, std::vector<std::string>{updated}) << "an import that said nothing was kept";
    } else {
      EXPECT_EQ(imported.messages, std::vector<std::string>{"message\tFOLIOT\tThe catalogue could not be written; "
                                                            "nothing of this import was kept.\\ndatabase is locked"});
      EXPECT_NE(lastUpdated, std::vector<std::string>{updated});
    }
  }
  EXPECT_GE(importsKept, kRuns / 2);
  std::printf("compaction beside an import: %d runs around a compaction of %lld ms, %d imports kept\n", kRuns,
              static_cast<long long>(whole.took.count()), importsKept);
}

// A FOLIOT with its main window open holds no lock between a user's actions: a second one
// imports meanwhile; and when the first closes while another writes, it waits to save its settings.
TEST(Reliability, OpenMainWindowDoesNotBlockASecondImport) {
  ProgramFolder program;
  program.install("foliot");
  writeIndex(program.dir.file("other.txt"), 2000, 9);
  program.sql("UPDATE System SET ShowMain = -1");
  const auto waitForWindows = [&](const std::string& log) {
    for (int i = 0; i < 1000 && !fs::exists(program.dir.file(log)); ++i) std::this_thread::sleep_for(milliseconds(10));
    return fs::exists(program.dir.file(log));
  };
  // An import followed by the main window, closed: the settings name where to open next.
  {
    Running imported{program.start({FOLIOT_SAMPLE})};
    ASSERT_TRUE(waitForWindows("windows.log"));
    kill(imported.pid, SIGTERM);
    ASSERT_EQ(program.finish(imported.pid).code, 0);
  }

  Launch first = program.launch({});
  first.env.push_back("FOLIOT_MESSAGE_LOG=" + program.dir.file("first-messages.log"));
  first.env.push_back("FOLIOT_WINDOW_LOG=" + program.dir.file("first-windows.log"));
  Running open{test::spawn(first)};
  ASSERT_TRUE(waitForWindows("first-windows.log"));

  // The second ends after its import. A second start would hand its file to the first; one that
  // does not see the first's socket (another temporary folder, as another session's) is its own.
  program.sql("UPDATE System SET ShowMain = 0");
  fs::create_directory(program.dir.file("other-tmp"));
  Launch apart = program.launch({program.dir.file("other.txt")});
  apart.env.push_back("TMPDIR=" + program.dir.file("other-tmp"));
  const Exit second = program.runAs(apart, std::chrono::seconds(30));
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(second.messages.empty()) << second.messages[0];
  EXPECT_EQ(program.rows("SELECT site, count(*) FROM file GROUP BY site ORDER BY site"),
            (std::vector<std::string>{"1|6", "2|2000"}));

  // The first is closed while another FOLIOT writes for a second: its save waits for that.
  WriteLock lock(program.catalogue());
  kill(open.pid, SIGTERM);
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(waitpid(open.pid, nullptr, WNOHANG), 0) << "ended while the catalogue was locked";
  lock.release();
  const Exit closed = program.finish(open.pid, std::chrono::seconds(30), "first-messages.log");
  EXPECT_EQ(closed.code, 0);
  EXPECT_TRUE(closed.messages.empty()) << closed.messages[0];
  // The first saved where it stood and its Show Main choice, over the 0 written meanwhile.
  EXPECT_EQ(program.rows("SELECT id, Active, DefaultSite, DefaultDir, ShowMain FROM System ORDER BY id"),
            (std::vector<std::string>{"1|0|0|0|0", "2|-1|1|3|-1"}));
  EXPECT_EQ(program.rows("SELECT count(*) FROM file"), std::vector<std::string>{"2006"});
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Every entry below root but those in skip: its path, kind, size and modification time.
std::vector<std::string> listing(const fs::path& root, const fs::path& skip) {
  std::vector<std::string> lines;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    std::string line =
        fs::relative(it->path(), root).string() + '\t' + std::to_string(static_cast<int>(it->status().type()));
    if (it->is_regular_file()) line += '\t' + std::to_string(it->file_size());
    line += '\t' + std::to_string(it->last_write_time().time_since_epoch().count());
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// An editor that writes how many arguments it received, then each on a line of its own.
std::string countingEditor(const ProgramFolder& program) {
  const std::string script = program.dir.file("record arguments.sh");
  test::writeFile(script,
                  "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                  "> \"$(dirname \"$0\")/editor.args.tmp\"\n"
                  "mv \"$(dirname \"$0\")/editor.args.tmp\" \"$(dirname \"$0\")/editor.args\"\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

std::string header(const std::string& title, const std::string& path, const std::string& host,
                   const std::string& address, const std::string& updated = "01/02/95") {
  return "**  Index of " + title + " in ~ftp/" + path + " at " + host + " [" + address +
         "]  **\n**  Last Updated: " + updated + "  **\n\n";
}

// Whatever a file holds and whatever it is called, the program ends with its catalogue whole,
// stores names as they stand, touches nothing outside its folder, and hands a file that is no
// index to the editor as exactly one argument.
TEST(Reliability, HostileInputs) {
  using Rows = std::vector<std::string>;
  struct Case {
    std::string name;
    std::string fileName;  // in the working folder, passed as it stands
    std::string content;
    Rows messages;
    std::vector<std::pair<std::string, Rows>> stored;  // a query and its rows afterwards
    bool toEditor = false;
  };
  const std::string nothingStored = "SELECT count(*) FROM site UNION ALL SELECT count(*) FROM file";
  std::string deepPath = "d";
  for (int level = 1; level < 10000; ++level) deepPath += "/d";
  const std::string notes = test::readFile(test::fixture("not-an-index.txt"));

  const std::vector<Case> cases = {
      {"quotes, semicolons, wildcards, SQL, backslashes",
       "names.txt",
       header("O'Brien's \"tools\"; DROP TABLE file; --", "pub/it's;%_\\dir", "ftp.o'neil.example", "192.0.2.99") +
           "it's.txt    950102  Robert'); DROP TABLE file;--\n"
           "say\"hi\".zip 950102  \"quoted\" description\n"
           "100%.doc    950102  %_ wildcards % and _\n"
           "a_b.txt     950102  underscore\n"
           "c\\d\\.txt    950102  back\\slash \\\\ and \\' quote\n"
           "x;DELETE.exe 950102  ; DELETE FROM site; --\n",
       {},
       {{"SELECT ipname, ipaddress FROM site", {"ftp.o'neil.example|192.0.2.99"}},
        {"SELECT name, dsc FROM directory ORDER BY directory",
         {"pub|NULL", "it's;%_\\dir|O'Brien's \"tools\"; DROP TABLE file; --"}},
        {"SELECT name, dsc FROM file ORDER BY file",
         {"it's.txt|Robert'); DROP TABLE file;--", "say\"hi\".zip|\"quoted\" description",
          "100%.doc|%_ wildcards % and _", "a_b.txt|underscore", "c\\d\\.txt|back\\slash \\\\ and \\' quote",
          "x;DELETE.exe|; DELETE FROM site; --"}}}},
      {"a 10 MB line",
       "huge.txt",
       header("Huge", "pub", "ftp.huge.example", "192.0.2.3") + "HUGE" + std::string(5'000'000, 'N') + ".TXT 950102 " +
           std::string(5'000'000, 'D') + "\nSMALL.TXT 950102 after the huge one\n",
       {},
       {{"SELECT length(name), length(dsc), substr(name, -8) FROM file ORDER BY file",
         {"5000008|5000000|NNNN.TXT", "9|18|MALL.TXT"}}}},
      {"a line of NUL bytes",
       "nul.txt",
       header("Nul", "pub", "ftp.nul.example", "192.0.2.4") + "FIRST.TXT 950102 before\n" + std::string(4096, '\0') +
           "\nAFTER.TXT 950102 after\n",
       {"message\tFOLIOT\tThis file appears to be an invalid format, perhaps binary.\\nAborting."},
       {{nothingStored, {"0", "0"}}}},
      {"invalid UTF-8",
       "latin.txt",
       header("Latin", "pub", "ftp.latin.example", "192.0.2.5") + "caf\xE9\x80\xFF.TXT 950102 \xC0\xAF half \xE2\x82\n"
                                                                  "ok\xC3\xA9.TXT 950102 valid \xC3\xA9\n",
       {},
       {{"SELECT name, dsc FROM file ORDER BY file",
         {"caf\xC3\xA9\xE2\x82\xAC\xC3\xBF.TXT|\xC3\x80\xC2\xAF half \xC3\xA2\xE2\x80\x9A",
          "ok\xC3\xA9.TXT|valid \xC3\xA9"}}}},
      {"a path of 10,000 levels",
       "deep.txt",
       header("Deep", deepPath, "ftp.deep.example", "192.0.2.6") + "DEEP.TXT 950102 at the bottom\n",
       {},
       {{"SELECT count(*), min(name), max(name) FROM directory", {"10000|d|d"}},
        // One chain: each level lies in the one made before it.
        {"SELECT count(*) FROM directory d WHERE above <> "
         "coalesce((SELECT max(directory) FROM directory p WHERE p.directory < d.directory), 0)",
         {"0"}},
        {"SELECT f.name FROM file f WHERE f.directory = (SELECT max(directory) FROM directory)", {"DEEP.TXT"}}}},
      {"'..' and '.' levels",
       "dots.txt",
       header("Dots", "pub/../../etc/./passwd/..", "ftp.dots.example", "192.0.2.7") +
           "../../escaped.txt 950102 up and out\n./here.txt 950102 right here\n",
       {},
       {{"SELECT name, above FROM directory ORDER BY directory",
         {"pub|0", "..|1", "..|2", "etc|3", ".|4", "passwd|5", "..|6"}},
        {"SELECT name, directory FROM file ORDER BY file", {"../../escaped.txt|7", "./here.txt|7"}}}},
      {"header fields of thousands of characters",
       "wide.txt",
       header(std::string(4000, 't'), "pub/" + std::string(4000, 'p'), std::string(4000, 'h') + ".example",
              std::string(4000, '9'), std::string(4000, '1')) +
           "WIDE.TXT 950102 under a wide header\n",
       {},
       {{"SELECT length(ipname), length(ipaddress) FROM site", {"4008|4000"}},
        {"SELECT length(name), length(dsc), length(rtrim(lastup)) FROM directory ORDER BY directory",
         {"3|NULL|NULL", "4000|4000|4000"}},
        {"SELECT name FROM file", {"WIDE.TXT"}}}},
      {"a name that begins with '-'", "--help -rf notes.txt", notes, {}, {{nothingStored, {"0", "0"}}}, true},
      {"$(...) in the name", "$(touch pwned) notes.txt", notes, {}, {{nothingStored, {"0", "0"}}}, true},
      {"backquotes in the name", "`touch pwned` notes.txt", notes, {}, {{nothingStored, {"0", "0"}}}, true},
      {"';' in the name", "notes; touch pwned.txt", notes, {}, {{nothingStored, {"0", "0"}}}, true},
      {"'|' in the name", "notes | tee pwned.txt", notes, {}, {{nothingStored, {"0", "0"}}}, true},
      {"a line break in the name", "notes\ntouch pwned.txt", notes, {}, {{nothingStored, {"0", "0"}}}, true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The program folder, the working folder and the temporary folder side by side in one folder.
    test::TempDir sandbox;
    const fs::path programFolder = sandbox.path() / "program";
    const fs::path work = sandbox.path() / "work";
    fs::create_directories(work);
    fs::create_directories(sandbox.path() / "tmp");
    fs::create_directories(sandbox.path() / "runtime");
    fs::permissions(sandbox.path() / "runtime", fs::perms::owner_all);
    ProgramFolder program(programFolder);
    program.install("foliot");
    program.sql("UPDATE System SET editor = '''" + countingEditor(program) + "''' WHERE Active = -1");
    test::writeFile((work / c.fileName).string(), c.content);
    // The run's socket comes and goes in the temporary folder: that folder's own time may change,
    // and nothing may be left in it.
    const auto besideTemporary = [&] {
      Rows lines = listing(sandbox.path(), programFolder);
      std::erase_if(lines, [](const std::string& line) { return line.starts_with("tmp\t"); });
      return lines;
    };
    const auto outside = besideTemporary();

    Launch launch = program.launch({c.fileName});
    launch.workingDirectory = work.string();
    launch.env.push_back("TMPDIR=" + (sandbox.path() / "tmp").string());
    launch.env.push_back("XDG_RUNTIME_DIR=" + (sandbox.path() / "runtime").string());
    const auto started = Clock::now();
    const Exit exit = program.runAs(launch, std::chrono::seconds(20));
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    EXPECT_EQ(exit.code, 0) << "after " << took.count() << " ms";
    EXPECT_EQ(exit.messages, c.messages);
    EXPECT_EQ(program.rows("PRAGMA integrity_check"), Rows{"ok"});
    for (const auto& [query, rows] : c.stored) EXPECT_EQ(program.rows(query), rows) << query;
    Rows inProgramFolder{"FOLIOT.mdb", "foliot", "record arguments.sh"};
    if (c.toEditor) {
      EXPECT_EQ(program.waitForEditorArgs(), "1\n" + c.fileName + "\n");
      inProgramFolder.push_back("editor.args");
    }
    if (!c.messages.empty()) inProgramFolder.push_back("messages.log");
    std::sort(inProgramFolder.begin(), inProgramFolder.end());
    EXPECT_EQ(entries(programFolder), inProgramFolder);
    EXPECT_EQ(besideTemporary(), outside);
    std::printf("hostile input: %s: exit %d after %lld ms\n", c.name.c_str(), exit.code,
                static_cast<long long>(took.count()));
  }
}

}  // namespace
}  // namespace foliot
