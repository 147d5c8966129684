// The search index catching up behind the open main window of the real program: a kill at any
// moment of it, and a close during it, leave the catalogue as it was and an index that is right
// up to its mark; a run left open catches up with every file.

#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::string>;
using std::chrono::milliseconds;
using test::Exit;
using test::Launch;
using test::ProgramFolder;
using test::Running;

constexpr int kFiles = 150000;
constexpr int kKills = 20;
// The test's own looks wait out a commit of the program's.
constexpr int kWaitMs = 5000;

// Files imported with the main window off: none of them is in the search index yet.
void fillBehindTheIndex(ProgramFolder& program) {
  SQLite::Database db(program.catalogue(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kFiles) +
          ") "
          "INSERT INTO file (directory, site, name, date, dsc, new) SELECT 3, 1, printf('F%07d.ZIP', i), '1995-01-01', "
          "printf('file %d, a shareware utility w%d', i, i % 997), -1 FROM n");
  db.exec("UPDATE System SET ShowMain = -1, DefaultSite = 1, DefaultDir = 3");
  transaction.commit();
}

// Everything but the search index's own tables.
const std::string kFilesDigest =
    "SELECT count(*), sum(file), sum(length(name) + length(dsc)), (SELECT count(*) FROM System), "
    "(SELECT count(*) FROM directory) FROM file";

std::int64_t number(SQLite::Database& db, const std::string& sql) { return db.execAndGet(sql).getInt64(); }

// Opened for writing, as the next FOLIOT opens it (a journal left by a kill is rolled back): the
// index holds exactly the files up to its mark, each under every trigram it has, and nothing else.
void expectIndexRight(const std::string& path, const std::string& when) {
  SCOPED_TRACE(when);
  SQLite::Database db(path, SQLite::OPEN_READWRITE, kWaitMs);
  EXPECT_EQ(test::queryText(db, "PRAGMA integrity_check"), "ok");
  const std::string mark = std::to_string(number(db, "SELECT indexed FROM file_search_state"));
  EXPECT_EQ(number(db, "SELECT count(*) FROM file_search_docsize"),
            number(db, "SELECT count(*) FROM file WHERE file <= " + mark));
  EXPECT_EQ(number(db, "SELECT count(*) FROM file_search_docsize WHERE id > " + mark), 0);
  EXPECT_EQ(number(db, "SELECT count(*) FROM file_search_pending"), 0);
  for (const char* trigram : {"w12", "are", "123", "f00"}) {
    SCOPED_TRACE(trigram);
    EXPECT_EQ(number(db, std::string("SELECT count(*) FROM file_search WHERE file_search MATCH '\"") + trigram + "\"'"),
              number(db, std::string("SELECT count(*) FROM file WHERE file <= ") + mark + " AND (name LIKE '%" +
                             trigram + "%' OR dsc LIKE '%" + trigram + "%' OR userdsc LIKE '%" + trigram +
                             "%' OR notes LIKE '%" + trigram + "%')"));
  }
}

std::int64_t behind(const ProgramFolder& program) {
  SQLite::Database db(program.catalogue(), SQLite::OPEN_READONLY, kWaitMs);
  return number(db, "SELECT count(*) FROM file WHERE file > (SELECT indexed FROM file_search_state)");
}

TEST(CatchUpReliability, AKillAtAnyMomentOfTheCatchUpLeavesTheIndexRightAndTheFilesAsTheyWere) {
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  fillBehindTheIndex(program);
  const Rows files = program.rows(kFilesDigest);
  ASSERT_EQ(behind(program), kFiles + 6);
  const std::string saved = program.dir.file("before.mdb");
  fs::copy_file(program.catalogue(), saved);
  const auto restore = [&] { fs::copy_file(saved, program.catalogue(), fs::copy_options::overwrite_existing); };

  // A run left open catches up with every file; the time it takes sets the moments of the kills.
  const Launch open = program.launch({});
  milliseconds caughtUpAfter{0};
  milliseconds firstPartAfter{0};
  {
    const auto started = Clock::now();
    Running running{program.startAs(open)};
    ASSERT_TRUE(test::waitUntil([&] { return behind(program) < kFiles + 6; }, std::chrono::seconds(60),
                                std::chrono::milliseconds(5)))
        << "the catch-up never began";
    firstPartAfter = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    ASSERT_TRUE(
        test::waitUntil([&] { return behind(program) == 0; }, std::chrono::seconds(60), std::chrono::milliseconds(20)))
        << "the index never caught up";
    caughtUpAfter = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    kill(running.pid, SIGTERM);
    EXPECT_EQ(program.finish(running.pid).code, 0);
  }
  expectIndexRight(program.catalogue(), "caught up");
  {
    SQLite::Database db(program.catalogue(), SQLite::OPEN_READWRITE);
    EXPECT_NO_THROW(db.exec("INSERT INTO file_search (file_search, rank) VALUES ('integrity-check', 1)"));
  }
  restore();

  std::mt19937 random(20261224);
  // From the start-up on, most of the moments within the catch-up.
  std::uniform_int_distribution<std::int64_t> moment(std::chrono::microseconds(firstPartAfter).count() / 2,
                                                     std::chrono::microseconds(caughtUpAfter).count());
  // Every other kill waits for the first part to be committed first: on a loaded machine the start
  // may take longer than in the run above, and kills timed from the start alone would fall before it.
  std::uniform_int_distribution<std::int64_t> withinParts(
      0, std::chrono::microseconds(caughtUpAfter - firstPartAfter).count());
  int partway = 0;
  for (int k = 0; k < kKills; ++k) {
    const bool afterFirstPart = k % 2 == 1;
    const std::chrono::microseconds at(afterFirstPart ? withinParts(random) : moment(random));
    auto started = Clock::now();
    const pid_t pid = program.startAs(open);
    if (afterFirstPart) {
      test::waitUntil([&] { return behind(program) < kFiles + 6; }, std::chrono::seconds(60),
                      std::chrono::milliseconds(5));
      started = Clock::now();
    }
    std::this_thread::sleep_until(started + at);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string when = "kill " + std::to_string(k) + " at " + std::to_string(at.count()) + " us";
    expectIndexRight(program.catalogue(), when);
    EXPECT_EQ(program.rows(kFilesDigest), files) << when;
    const std::int64_t left = behind(program);
    partway += left > 0 && left < kFiles + 6;
    restore();
  }
  // Many kills fell between the first part and the last.
  EXPECT_GE(partway, kKills / 4);
  std::printf("catch-up of %d files: %d kills over %lld ms, %d of them part of the way\n", kFiles + 6, kKills,
              static_cast<long long>(caughtUpAfter.count()), partway);
}

// The main window closed during the catch-up: the close is not held up by it, the settings are
// saved, the parts committed are kept, and the next run goes on from there.
TEST(CatchUpReliability, ACloseDuringTheCatchUpSavesTheSettingsAndKeepsTheIndexRight) {
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  fillBehindTheIndex(program);
  const Rows files = program.rows(kFilesDigest);
  ASSERT_EQ(program.rows("SELECT count(*) FROM System"), Rows{"1"});

  Launch closeAtOnce = program.launch({});
  closeAtOnce.env.push_back("FOLIOT_CLICK=Exit");
  const Exit closed = program.runAs(closeAtOnce);
  EXPECT_EQ(closed.code, 0);
  EXPECT_TRUE(closed.messages.empty()) << closed.messages[0];
  expectIndexRight(program.catalogue(), "closed at once");
  EXPECT_EQ(program.rows("SELECT count(*) FROM System"), Rows{"2"})
      << "the first close saves a settings row of its own";
  const std::int64_t left = behind(program);
  EXPECT_GT(left, 0) << "the close waited for the whole catch-up";

  // The next run goes on from the mark, and ends with every file indexed.
  Running running{program.start({})};
  ASSERT_TRUE(
      test::waitUntil([&] { return behind(program) == 0; }, std::chrono::seconds(60), std::chrono::milliseconds(20)));
  kill(running.pid, SIGTERM);
  EXPECT_EQ(program.finish(running.pid).code, 0);
  expectIndexRight(program.catalogue(), "caught up");
}

}  // namespace
}  // namespace foliot
