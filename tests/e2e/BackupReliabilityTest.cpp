// Copies of the catalogue and how FOLIOT takes them: a copy made while a killed run's journal
// lay beside the catalogue holds half a write, and must be refused untouched; the original with
// its journal must open whole. Which runs leave the catalogue marked as not closed cleanly.

#include "core/startup/StartupTexts.h"
#include "tests/e2e/ProgramRunner.h"
#include "tests/e2e/SyntheticIndex.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::Exit;
using test::Launch;
using test::ProgramFolder;
using test::Running;
using test::writeIndex;

const std::string kDamaged = "message\tFOLIOT\t" + std::string(texts::kDatabaseWrong);

// Waits, up to a deadline, until the condition holds or the process has ended.
bool waitWhileRunning(pid_t pid, const std::function<bool()>& condition) {
  bool ended = false;
  test::waitUntil([&] { return condition() || (ended = waitpid(pid, nullptr, WNOHANG) != 0); },
                  std::chrono::seconds(30), milliseconds(1));
  return !ended && condition();
}

std::uintmax_t sizeOf(const std::string& path) {
  std::error_code missing;
  const auto size = fs::file_size(path, missing);
  return missing ? 0 : size;
}

std::string integrityOf(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READONLY);
  std::string verdict;
  for (const std::string& line : test::queryRows(db, "PRAGMA integrity_check")) verdict += line;
  return verdict;
}

int applicationId(ProgramFolder& program) { return std::stoi(program.rows("PRAGMA application_id").at(0)); }

// A 100,000-file catalogue, and a 40,000-line listing of the same directory that updates its
// rows in place, too small against the catalogue to set its indexes aside: past the import's
// page cache, so pages are written into the catalogue before the commit, with their earlier
// contents in the journal.
TEST(Backup, ACopyMadeBesideAHotJournalIsRefusedUntouchedAndTheOriginalOpensWhole) {
  ProgramFolder program;
  program.install("foliot");
  writeIndex(program.dir.file("first.txt"), 100000, 3, "12/01/26");
  writeIndex(program.dir.file("newer.txt"), 40000, 7, "12/22/26");
  ASSERT_EQ(program.run({program.dir.file("first.txt")}).code, 0);
  const std::string before = program.dir.file("before.mdb");
  fs::copy_file(program.catalogue(), before);
  const std::string journal = program.catalogue() + "-journal";

  int damagedCopies = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    fs::remove(journal);
    fs::copy_file(before, program.catalogue(), fs::copy_options::overwrite_existing);
    Running import{program.start({program.dir.file("newer.txt")})};
    // A journal past the import's 8 MB page cache: pages have been written into the catalogue
    // (at 6 MB they still fitted the cache once the file rows gained their fetch date).
    ASSERT_TRUE(waitWhileRunning(import.pid, [&] { return sizeOf(journal) > 8 * 1024 * 1024; }))
        << "the import ended before its journal grew";
    kill(import.pid, SIGKILL);
    ASSERT_EQ(program.finish(import.pid).code, -3);
    ASSERT_TRUE(fs::exists(journal));

    // The copy a user makes of FOLIOT.mdb alone, put in a program folder of its own.
    ProgramFolder copy;
    fs::copy_file(program.catalogue(), copy.catalogue());
    copy.install("foliot");
    if (integrityOf(copy.catalogue()) == "ok") continue;  // nothing of the write reached its pages
    ++damagedCopies;
    const std::string bytes = test::readFile(copy.catalogue());
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{FOLIOT_SAMPLE}}) {
      const Exit exit = copy.finish(copy.start(args), std::chrono::seconds(20));
      EXPECT_EQ(exit.code, 0) << args.size();
      EXPECT_EQ(exit.messages, std::vector<std::string>{kDamaged}) << args.size();
      EXPECT_TRUE(test::readFile(copy.catalogue()) == bytes) << "the copy was written into " << args.size();
      EXPECT_EQ(test::folderEntries(copy.dir.path()),
                (std::vector<std::string>{"FOLIOT.mdb", "foliot", "messages.log"}));
    }
  }
  std::cout << damagedCopies << " of 4 copies were damaged\n";
  EXPECT_GT(damagedCopies, 0) << "no copy held half a write";

  // The original keeps its journal, which takes the interrupted import back.
  const Exit exit = program.run({FOLIOT_SAMPLE});
  EXPECT_EQ(exit.code, 0);
  EXPECT_TRUE(exit.messages.empty()) << exit.messages[0];
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(program.rows("SELECT site, count(*) FROM file GROUP BY site ORDER BY site"),
            (std::vector<std::string>{"1|100000", "2|6"}));
  EXPECT_EQ(program.rows("SELECT rtrim(lastup) FROM directory WHERE site = 1 AND lastup IS NOT NULL"),
            std::vector<std::string>{"12/01/26"});
}

// The mark stays while any FOLIOT has the catalogue open, so that a copy made during any run's
// write is known; the last one to close clears it, so that the next start checks nothing.
TEST(Backup, OnlyTheLastRunToCloseMarksTheCatalogueClosedCleanly) {
  ProgramFolder program;
  program.install("foliot");
  writeIndex(program.dir.file("other.txt"), 2000, 9, "12/22/26");
  writeIndex(program.dir.file("third.txt"), 500, 5, "12/23/26");
  ASSERT_EQ(program.run({program.dir.file("other.txt")}).code, 0);
  EXPECT_EQ(applicationId(program), 0) << "after an import that ended the program";
  // The main window's close saves the settings, which name where the next start opens.
  program.sql("UPDATE System SET ShowMain = -1");
  {
    Running imported{program.start({FOLIOT_SAMPLE})};
    ASSERT_TRUE(waitWhileRunning(imported.pid, [&] { return fs::exists(program.dir.file("windows.log")); }));
    kill(imported.pid, SIGTERM);
    ASSERT_EQ(program.finish(imported.pid).code, 0);
  }
  EXPECT_EQ(applicationId(program), 0) << "after the main window was closed";

  Launch first = program.launch({});
  first.env.push_back("FOLIOT_MESSAGE_LOG=" + program.dir.file("first-messages.log"));
  first.env.push_back("FOLIOT_WINDOW_LOG=" + program.dir.file("first-windows.log"));
  Running open{test::spawn(first)};
  ASSERT_TRUE(waitWhileRunning(open.pid, [&] { return fs::exists(program.dir.file("first-windows.log")); }));
  EXPECT_NE(applicationId(program), 0) << "while the main window is open";

  program.sql("UPDATE System SET ShowMain = 0");
  // A temporary folder of its own: the second FOLIOT does not find the first one's socket, and
  // imports by itself instead of handing the file over.
  Launch apart = program.launch({program.dir.file("third.txt")});
  std::filesystem::create_directory(program.dir.file("other-tmp"));
  apart.env.push_back("TMPDIR=" + program.dir.file("other-tmp"));
  const Exit second = program.runAs(apart, std::chrono::seconds(30));
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(second.messages.empty()) << second.messages[0];
  EXPECT_NE(applicationId(program), 0) << "after a second FOLIOT ended, with the first still open";

  kill(open.pid, SIGTERM);
  const Exit closed = program.finish(open.pid, std::chrono::seconds(30), "first-messages.log");
  EXPECT_EQ(closed.code, 0);
  EXPECT_TRUE(closed.messages.empty()) << closed.messages[0];
  EXPECT_EQ(applicationId(program), 0) << "after the last one closed";
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace foliot
