// A first start from the desktop: no file named, an empty catalogue. The program says how to
// begin, then offers the imports; what it imported with the main window off opens next time.

#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::Exit;

const std::string kFirstRunMessage = "message\tFOLIOT\tYou must load an index into FOLIOT the first time you run it.";

class FirstStartTest : public ::testing::Test, protected test::ProgramFolder {
 protected:
  void SetUp() override { install("foliot"); }
  Exit runChoosing(const std::string& chosen) {
    test::Launch l = launch({});
    l.env.push_back("FOLIOT_CHOSEN_FILES=" + chosen);
    return runAs(l);
  }
};

TEST_F(FirstStartTest, TheChosenIndexIsImportedAndOpensAtTheNextStart) {
  // Show Main is off (the program folder's catalogue): the import ends the run.
  const Exit first = runChoosing(FOLIOT_SAMPLE);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.messages, std::vector<std::string>{kFirstRunMessage});
  EXPECT_EQ(rows("SELECT ipname FROM site"), std::vector<std::string>{"ftp.cica.example"});

  // No default was stored, yet the catalogue opens where the import went, and the settings row
  // is written only by the close.
  const pid_t again = start({});
  test::Running running{again};  // killed should the test end before it
  const std::string windows = dir.file("windows.log");
  ASSERT_TRUE(
      test::waitUntil([&] { return fs::exists(windows); }, std::chrono::seconds(60), std::chrono::milliseconds(10)));
  EXPECT_NE(test::readFile(windows).find("frmFiles\tvisible\tFiles in: Windows utilities"), std::string::npos)
      << test::readFile(windows);
  EXPECT_EQ(rows("SELECT id, DefaultSite, DefaultDir FROM System"), std::vector<std::string>{"1|0|0"});
  kill(again, SIGTERM);
  const Exit second = finish(again);
  running.pid = 0;
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(second.messages.empty());
  EXPECT_EQ(rows("SELECT DefaultSite, DefaultDir FROM System WHERE Active = -1"), std::vector<std::string>{"1|3"});
}

}  // namespace
}  // namespace foliot
