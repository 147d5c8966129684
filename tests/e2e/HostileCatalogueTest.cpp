// The real foliot on catalogues that another program has damaged, each made by SQL from a
// catalogue of two sites with a search index that has caught up: what it says, and what it mends.

#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::Exit;
using test::ProgramFolder;

struct Case {
  const char* name;
  const char* damage;  // SQL run on the catalogue
  bool importFixture;  // imports tree-a-b-c.txt and ends; else opens the main window, closed by SIGTERM
  const char* told;    // a part of the one message expected; nullptr: none
  const char* check;   // SQL on the catalogue afterwards
  std::vector<std::string> rows;
};

// Opens the main window and closes it as the session manager would.
Exit openAndClose(ProgramFolder& program) {
  const pid_t pid = program.start({});
  const std::string windows = program.dir.file("windows.log");
  for (int i = 0; i < 2000 && !fs::exists(windows) && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool opened = fs::exists(windows);
  kill(pid, SIGTERM);
  Exit exit = program.finish(pid, std::chrono::seconds(30));
  if (!opened) exit.messages.push_back("(the main window did not open)");
  return exit;
}

constexpr const char* kSearchFinds =
    "SELECT group_concat(rowid) FROM (SELECT rowid FROM file_search WHERE file_search MATCH '\"QZX\" AND \"ZXQ\"' ORDER BY rowid)";

TEST(HostileCatalogue, EachDamageIsToldOrMended) {
  const Case cases[] = {
      {"keys used up",
       "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'file'",
       true,
       "The catalogue has used up the row numbers of its table file",
       "SELECT count(*) FROM file",
       {"8"}},
      {"no settings row in use",
       "UPDATE System SET Active = 0",
       false,
       nullptr,
       "SELECT count(*) FROM System WHERE Active = -1 AND DefaultSite = 1",
       {"1"}},
      {"no settings row at all",
       "DELETE FROM System",
       false,
       nullptr,
       "SELECT count(*) FROM System WHERE Active = -1 AND DefaultSite = 1",
       {"1"}},
      {"search table dropped",
       "DROP TABLE file_search; UPDATE file SET name = 'QZXQ.ZIP' WHERE file = 4",
       false,
       nullptr,
       kSearchFinds,
       {"4"}},
      {"search mark dropped",
       "DELETE FROM file WHERE file = 2; DROP TABLE file_search_state",
       false,
       nullptr,
       "SELECT (SELECT count(*) FROM file_search_docsize) || ' ' || (SELECT indexed FROM file_search_state)",
       {"7 8"}},
      {"search table's own table dropped",
       "DROP TABLE file_search_config; UPDATE file SET dsc = 'a QZXQ tool' WHERE file = 5",
       false,
       nullptr,
       kSearchFinds,
       {"5"}},
      {"file added below the mark",
       "DELETE FROM file WHERE file = 3; INSERT INTO file (file, directory, site, name, dsc) "
       "SELECT 3, directory, site, 'QZXQ.ZIP', 'added by another program' FROM file WHERE file = 2",
       false,
       nullptr,
       kSearchFinds,
       {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder program;
    program.install("foliot");
    ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
    ASSERT_EQ(program.run({program.copyFixture("example-index.txt")}).code, 0);
    // The search index caught up and the first site the default, as an open main window leaves them.
    program.sql(
        "INSERT INTO file_search (file_search) VALUES ('rebuild'); "
        "UPDATE file_search_state SET indexed = (SELECT max(file) FROM file); UPDATE System SET DefaultSite = 1");
    ASSERT_EQ(program.rows("SELECT count(*) FROM file"), std::vector<std::string>{"8"});
    program.sql(c.damage);
    Exit exit;
    if (c.importFixture) {
      exit = program.run({program.copyFixture("tree-a-b-c.txt")});
    } else {
      program.sql("UPDATE System SET ShowMain = -1");
      exit = openAndClose(program);
    }
    EXPECT_EQ(exit.code, 0);
    if (c.told) {
      ASSERT_EQ(exit.messages.size(), 1u);
      EXPECT_NE(exit.messages[0].find(c.told), std::string::npos) << exit.messages[0];
    } else {
      EXPECT_TRUE(exit.messages.empty()) << exit.messages[0];
    }
    try {
      EXPECT_EQ(program.rows(c.check), c.rows);
    } catch (const SQLite::Exception& e) {
      ADD_FAILURE() << c.check << ": " << e.what();
    }
    EXPECT_EQ(program.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
}

}  // namespace
}  // namespace foliot
