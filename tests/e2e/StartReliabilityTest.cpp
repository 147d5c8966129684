// How the real foliot starts when the catalogue is held by another program, or when what it is
// given to import is no regular file: it ends with a message, never by a signal and never stuck,
// and the catalogue keeps what it held.

#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::Exit;
using test::ProgramFolder;

// Only a guard against a program that never ends: a sound run ends within a few busy timeouts.
constexpr std::chrono::seconds kGuard{40};

std::string inUse(const std::string& catalogue) {
  return "message\tFOLIOT\tThe catalogue " + catalogue +
         " is in use by another program. Close it and start FOLIOT again.";
}

// Every row of every table, the search index's included: what a run that writes nothing keeps.
// (A run marks the catalogue in use and clears the mark at its end, so the file's bytes change.)
std::string tableContents(const std::string& catalogue) {
  SQLite::Database db(catalogue, SQLite::OPEN_READONLY);
  std::string all;
  for (const std::string& table : test::queryRows(
           db,
           "SELECT name FROM sqlite_master WHERE type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name")) {
    all += "[" + table + "]\n";
    SQLite::Statement rows(db, "SELECT * FROM \"" + table + "\"");
    while (rows.executeStep()) {
      for (int i = 0; i < rows.getColumnCount(); ++i) all += rows.getColumn(i).getString() + '\t';
      all += '\n';
    }
  }
  return all;
}

struct HeldCase {
  const char* name;
  const char* prepare;  // run on the catalogue before the lock is taken; empty for nothing
  const char* lock;     // what the other program's connection holds while foliot starts
  bool withIndex;       // foliot is given the sample index, else no file
  int code;             // foliot's exit code
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class CatalogueHeldByAnotherProgram : public ::testing::TestWithParam<HeldCase> {};

// The lock is held for the whole run, beyond every busy timeout: foliot must say the catalogue is
// in use (not that it is damaged, and not abort), and leave the file as it was.
TEST_P(CatalogueHeldByAnotherProgram, SaysItIsInUseAndLeavesItAlone) {
  const HeldCase& c = GetParam();
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  program.sql("UPDATE System SET ShowMain = -1");
  if (*c.prepare) program.sql(c.prepare);
  const std::string before = test::readFile(program.catalogue());

  SQLite::Database other(program.catalogue(), SQLite::OPEN_READWRITE);
  other.exec(c.lock);
  const Exit exit = program.finish(
      program.start(c.withIndex ? std::vector<std::string>{FOLIOT_SAMPLE} : std::vector<std::string>{}), kGuard);
  other.exec("ROLLBACK");

  EXPECT_EQ(exit.code, c.code) << "-2: still running at the guard, -3: ended by a signal";
  EXPECT_EQ(exit.messages, std::vector<std::string>{inUse(program.catalogue())});
  EXPECT_TRUE(test::readFile(program.catalogue()) == before) << "the catalogue was changed";
  EXPECT_FALSE(fs::exists(program.catalogue() + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(StartReliability, CatalogueHeldByAnotherProgram,
                         ::testing::Values(
                             // No reader gets in: the opening itself cannot look at the catalogue.
                             HeldCase{"ExclusiveLockWithoutAFile", "", "BEGIN EXCLUSIVE", false, 0},
                             HeldCase{"ExclusiveLockWithAnIndex", "", "BEGIN EXCLUSIVE", true, 0},
                             // Readers get in, the main window's settings load must write (no settings row is in use).
                             HeldCase{"WriteLockWithNoActiveSettingsRow", "UPDATE System SET Active = 0",
                                      "BEGIN IMMEDIATE; UPDATE System SET editor = editor", false, 0}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A named pipe that the test holds open: data written into it stays until someone reads it.
struct HeldPipe {
  int fd = -1;
  explicit HeldPipe(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) == 0) fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
  }
  ~HeldPipe() {
    if (fd >= 0) ::close(fd);
  }
};

struct NotAFileCase {
  const char* name;
  const char* reason;  // the second line of the cannot-open message
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

class IndexThatIsNoRegularFile : public ::testing::TestWithParam<NotAFileCase> {};

// A named pipe or a device is refused at once with the cannot-open message, before any read and
// before the import's transaction; nothing is written.
TEST_P(IndexThatIsNoRegularFile, IsRefusedAtOnceAndNothingIsWritten) {
  const NotAFileCase& c = GetParam();
  ProgramFolder program;
  program.install("foliot");
  ASSERT_EQ(program.run({FOLIOT_SAMPLE}).code, 0);
  const std::string before = tableContents(program.catalogue());

  std::string index = program.dir.file("index.txt");
  std::unique_ptr<HeldPipe> held;
  const std::string kind = c.name;
  if (kind == "PipeWithoutAWriter") {
    ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
  } else if (kind == "PipeThatStallsAfterAHeader") {
    // A writer that sends the first lines of a star index and then nothing more, as a stalled
    // file system would: a reader that waits for the rest waits for ever.
    held = std::make_unique<HeldPipe>(index);
    ASSERT_GE(held->fd, 0);
    const std::string header = "** Index of ftp/pub/stall on ftp.stall.example [10.0.0.1]\n** Last Updated: 12/22/26\n";
    ASSERT_EQ(::write(held->fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
  } else {
    index = "/dev/zero";
  }

  const Exit exit = program.finish(program.start({index}), kGuard);
  EXPECT_EQ(exit.code, 0) << "-2: still running at the guard, -3: ended by a signal";
  EXPECT_EQ(exit.messages,
            std::vector<std::string>{"message\tFOLIOT\tFOLIOT cannot open the file " + index + "\\n" + c.reason});
  EXPECT_TRUE(tableContents(program.catalogue()) == before) << "the catalogue was changed";
  EXPECT_FALSE(fs::exists(program.catalogue() + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(StartReliability, IndexThatIsNoRegularFile,
                         ::testing::Values(NotAFileCase{"PipeWithoutAWriter", "Is a named pipe, not a file"},
                                           NotAFileCase{"PipeThatStallsAfterAHeader", "Is a named pipe, not a file"},
                                           NotAFileCase{"Device", "Is a device, not a file"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A folder is imported on purpose; the pipes and devices inside it are passed over, as listing
// and as file, and the regular files beside them are imported.
TEST(StartReliability, FolderImportPassesOverPipesAndDevicesInside) {
  ProgramFolder program;
  program.install("foliot");
  const fs::path pub = program.dir.path() / "mirror" / "ftp.pipes.example" / "pub";
  fs::create_directories(pub / "stalled");
  HeldPipe listing((pub / "stalled" / "00_INDEX.TXT").string());
  HeldPipe pipe((pub / "pipe.txt").string());
  ASSERT_GE(listing.fd, 0);
  ASSERT_GE(pipe.fd, 0);
  fs::create_symlink("/dev/zero", pub / "zero.txt");
  test::writeFile((pub / "readme.txt").string(), "hello\n");

  const Exit exit = program.finish(program.start({(program.dir.path() / "mirror").string()}), kGuard);
  EXPECT_EQ(exit.code, 0) << "-2: still running at the guard, -3: ended by a signal";
  EXPECT_TRUE(exit.messages.empty()) << exit.messages[0];
  EXPECT_EQ(program.rows("SELECT d.name, f.name FROM file f JOIN directory d ON d.directory = f.directory ORDER BY 2"),
            std::vector<std::string>{"pub|readme.txt"});
  EXPECT_EQ(program.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace foliot
