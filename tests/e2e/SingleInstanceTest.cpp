// One FOLIOT per catalogue: a second start hands its file to the one running and ends, the first
// imports it; a FOLIOT of another catalogue runs on its own; the socket of a killed FOLIOT is
// taken over by the next.

#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::Exit;
using test::Launch;
using test::ProgramFolder;

// Long enough for a loaded machine; a start that does not hand over runs until it is killed.
constexpr auto kPrompt = std::chrono::seconds(20);

bool eventually(const std::function<bool()>& done) { return test::waitUntil(done, kPrompt, milliseconds(10)); }

// A FOLIOT with its main window open, its logs of its own; killed if the test leaves it running.
class RunningFoliot {
 public:
  RunningFoliot(ProgramFolder& program, const std::vector<std::string>& args, const std::string& name)
      : program_(program), messages_(name + "-messages.log"), windows_(name + "-windows.log") {
    Launch launch = program.launch(args);
    launch.env.push_back("FOLIOT_MESSAGE_LOG=" + program.dir.file(messages_));
    launch.env.push_back("FOLIOT_WINDOW_LOG=" + program.dir.file(windows_));
    fs::remove(program.dir.file(windows_));
    pid_ = test::spawn(launch);
  }
  ~RunningFoliot() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool windowsOpen() const {
    return eventually([&] { return fs::exists(program_.dir.file(windows_)); });
  }
  bool running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }
  std::vector<std::string> messages() const { return program_.messages(messages_); }
  void killHard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  Exit close() {
    kill(pid_, SIGTERM);
    Exit exit = program_.finish(pid_, std::chrono::seconds(30), messages_);
    pid_ = -1;
    return exit;
  }

 private:
  ProgramFolder& program_;
  std::string messages_;
  std::string windows_;
  pid_t pid_ = -1;
};

// Read while the running FOLIOT may be committing: the read waits for the commit.
std::string count(ProgramFolder& program, const std::string& sql) {
  SQLite::Database db(program.catalogue(), SQLite::OPEN_READONLY, /*busyTimeoutMs=*/5000);
  return test::queryRows(db, sql).at(0);
}

TEST(SingleInstance, SecondStartHandsItsFileToTheFirstAndEnds) {
  ProgramFolder program;
  program.install("foliot");
  program.sql("UPDATE System SET ShowMain = -1");
  RunningFoliot first(program, {FOLIOT_SAMPLE}, "first");
  ASSERT_TRUE(first.windowsOpen());
  ASSERT_EQ(count(program, "SELECT count(*) FROM site"), "1");

  // A file named from another working folder, as a file manager or a shell passes it.
  program.copyFixture("tree-a-b-c.txt");
  Launch second = program.launch({"tree-a-b-c.txt"});
  second.workingDirectory = program.dir.path().string();
  const Exit handed = program.runAs(second, kPrompt);
  EXPECT_EQ(handed.code, 0) << "the second start did not end";
  EXPECT_TRUE(handed.messages.empty()) << handed.messages[0];
  EXPECT_TRUE(eventually([&] {
    return count(program,
                 "SELECT count(*) FROM file f JOIN site s ON s.site = f.site "
                 "WHERE ipname = 'tree.example'") == "5";
  })) << "the first did not import the file";

  // Without a file the first only comes to the front.
  const Exit raised = program.runAs(program.launch({}), kPrompt);
  EXPECT_EQ(raised.code, 0) << "the second start did not end";
  EXPECT_TRUE(raised.messages.empty()) << raised.messages[0];

  // A zip name is refused by the start that got it, as ever.
  const Exit zip = program.runAs(program.launch({program.dir.file("files.zip")}), kPrompt);
  EXPECT_EQ(zip.code, 0);
  EXPECT_EQ(zip.messages, std::vector<std::string>{"message\tFOLIOT\tThis appears to be a zip file.  Aborting."});

  // A FOLIOT of another catalogue is one of its own.
  ProgramFolder other;
  other.install("foliot");
  const Exit alone = other.run({test::fixture("tree-a-b-d.txt")});
  EXPECT_EQ(alone.code, 0);
  EXPECT_EQ(count(other, "SELECT count(*) FROM file"), "2");
  EXPECT_EQ(count(program, "SELECT count(*) FROM site"), "2");

  EXPECT_TRUE(first.running());
  const Exit closed = first.close();
  EXPECT_EQ(closed.code, 0);
  EXPECT_TRUE(closed.messages.empty()) << closed.messages[0];
  EXPECT_EQ(count(program, "SELECT count(*) FROM file"), "11");
}

// A FOLIOT killed outright leaves its socket behind: the next start takes the name over, and
// the start after that hands its file to it.
TEST(SingleInstance, SocketOfAKilledFoliotIsTakenOver) {
  ProgramFolder program;
  program.install("foliot");
  program.sql("UPDATE System SET ShowMain = -1");
  {
    RunningFoliot killed(program, {FOLIOT_SAMPLE}, "killed");
    ASSERT_TRUE(killed.windowsOpen());
    killed.killHard();
  }
  RunningFoliot next(program, {test::fixture("tree-a-b-c.txt")}, "next");
  ASSERT_TRUE(next.windowsOpen());
  EXPECT_TRUE(next.messages().empty()) << next.messages()[0];

  const Exit handed = program.runAs(program.launch({test::fixture("tree-a-b-d.txt")}), kPrompt);
  EXPECT_EQ(handed.code, 0) << "the start after did not end";
  EXPECT_TRUE(handed.messages.empty()) << handed.messages[0];
  EXPECT_TRUE(eventually([&] { return count(program, "SELECT count(*) FROM file") == "13"; }))
      << "the file was not imported by the FOLIOT that took the name over";
  EXPECT_TRUE(next.running());
  EXPECT_EQ(next.close().code, 0);
}

}  // namespace
}  // namespace foliot
