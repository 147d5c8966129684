// A SIGTERM (a logout, a `kill`) at a bad moment of the real program: during long work that
// holds a transaction open, and while a message box waits for its user. The run ends, the
// catalogue is whole, the work is kept whole or not at all, and the settings are saved when
// the main window was open.

#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;
using test::Exit;
using test::Launch;
using test::ProgramFolder;
using test::Running;

// The journal beside the catalogue exists while a transaction has written into it.
bool inTransaction(const ProgramFolder& program) { return fs::exists(program.catalogue() + "-journal"); }

// The process has its own handler for SIGTERM (the mask of caught signals in /proc).
bool catchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// A catalogue whose keyword refresh takes a second or two: 300,000 files and 300 words.
void fillForARefresh(ProgramFolder& program) {
  SQLite::Database db(program.catalogue(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  db.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
      "INSERT INTO file (directory, site, name, date, dsc, new) SELECT 3, 1, printf('F%07d.ZIP', i), '1995-01-01', "
      "printf('file %d, a shareware utility for the screen w%d', i, i % 997), -1 FROM n");
  db.exec(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
      "INSERT INTO \"Index\" (word) SELECT 'w' || i FROM n");
  // The main window opens where the sample index is, with no index on the command line.
  db.exec("UPDATE System SET ShowMain = -1, DefaultSite = 1, DefaultDir = 3");
  transaction.commit();
}

const std::string kLinks = "SELECT count(*), sum(\"Index\" * 1000003 + File) FROM IndexLink";
const std::string kSettings = "SELECT * FROM System ORDER BY id";

// The close waits for the refresh's end: its links are all kept, and the settings are saved
// afterwards exactly as when the user closes the window after the refresh.
TEST(CloseReliability, SigtermDuringAKeywordRefreshClosesAfterItWithTheSettingsSaved) {
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  fillForARefresh(program);
  const std::string saved = program.dir.file("before.mdb");
  fs::copy_file(program.catalogue(), saved);

  // What the refresh and a close after it leave.
  Launch refreshThenExit = program.launch({});
  refreshThenExit.env.push_back("FOLIOT_CLICK=cmdRefreshAll,Exit");
  const Exit whole = program.runAs(refreshThenExit);
  ASSERT_EQ(whole.code, 0);
  ASSERT_TRUE(whole.messages.empty()) << whole.messages[0];
  const Rows links = program.rows(kLinks);
  const Rows settings = program.rows(kSettings);
  ASSERT_EQ(settings.size(), 2u) << "the first close saves a settings row of its own";
  fs::copy_file(saved, program.catalogue(), fs::copy_options::overwrite_existing);

  Launch refresh = program.launch({});
  refresh.env.push_back("FOLIOT_CLICK=cmdRefreshAll");
  Running running{program.startAs(refresh)};
  ASSERT_TRUE(test::waitUntil([&] { return inTransaction(program); }, std::chrono::seconds(30)))
      << "the refresh never wrote";
  kill(running.pid, SIGTERM);
  const Exit ended = program.finish(running.pid);
  EXPECT_EQ(ended.code, 0);
  EXPECT_TRUE(ended.messages.empty()) << ended.messages[0];
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), Rows{"ok"});
  EXPECT_EQ(program.rows(kLinks), links);
  EXPECT_EQ(program.rows(kSettings), settings);
}

// An import at the start stops at its next line and keeps nothing (unless it had committed);
// no main window follows it.
TEST(CloseReliability, SigtermDuringAStartupImportEndsTheRunWithTheCatalogueWhole) {
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  program.sql("UPDATE System SET ShowMain = -1");
  Launch generate;
  generate.argv = {FOLIOT_GENINDEX, "50000", "7"};
  generate.outputFile = program.dir.file("big.txt");
  ASSERT_EQ(test::waitForExit(test::spawn(generate)), 0);
  const std::string files = "SELECT count(*) FROM file";
  ASSERT_EQ(program.rows(files), Rows{"6"});

  Running running{program.start({program.dir.file("big.txt")})};
  ASSERT_TRUE(test::waitUntil([&] { return inTransaction(program); }, std::chrono::seconds(30)))
      << "the import never wrote";
  kill(running.pid, SIGTERM);
  const Exit ended = program.finish(running.pid);
  EXPECT_EQ(ended.code, 0);
  EXPECT_TRUE(ended.messages.empty()) << ended.messages[0];
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), Rows{"ok"});
  const Rows stored = program.rows(files);
  EXPECT_TRUE(stored == Rows{"6"} || stored == Rows{"50006"}) << stored[0];
  EXPECT_FALSE(fs::exists(program.dir.file("windows.log"))) << "a main window opened after the SIGTERM";
}

// A message box waiting for its user does not keep the program from ending: here the first
// run's message, on screen (no message log), which ends the program without saving anything.
TEST(CloseReliability, SigtermEndsARunWaitingInAMessageBox) {
  ProgramFolder program;
  program.install("foliot");
  const Rows settings = program.rows(kSettings);
  Launch onScreen;
  onScreen.argv = {program.executable};
  onScreen.env = {"QT_QPA_PLATFORM=offscreen", "FOLIOT_MESSAGE_LOG="};
  onScreen.outputFile = program.dir.file("output.txt");
  Running running{test::spawn(onScreen)};
  ASSERT_TRUE(test::waitUntil([&] { return catchesSigterm(running.pid); }, std::chrono::seconds(30)))
      << "SIGTERM is never caught";
  kill(running.pid, SIGTERM);
  EXPECT_EQ(test::waitForExit(running.pid, std::chrono::seconds(20)), 0);
  EXPECT_EQ(program.rows(kSettings), settings);
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), Rows{"ok"});
}

}  // namespace
}  // namespace foliot
