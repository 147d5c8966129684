// Window geometry through the real binary: under a window manager that frames the windows, start
// after start and across a compaction every window opens where the last run left it; a damaged
// settings row opens every window inside the screen and is stored back sane.

#include "tests/e2e/ProgramRunner.h"
#include "tests/e2e/WindowManagerSession.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::Exit;
using test::ProgramFolder;
using test::WindowManagerSession;

constexpr const char* kGeometry =
    "SELECT frmMainTop, frmMainLeft, frmMainWidth, frmMainHeight, frmDirTop, frmDirLeft, frmDirWidth, frmDirHeight, "
    "frmFilesTop, frmFilesLeft, frmFilesWidth, frmFilesHeight, frmSiteTop, frmSiteLeft, frmSiteWidth, frmSiteHeight "
    "FROM System WHERE Active = -1";

std::vector<int> values(const std::string& row) {
  std::vector<int> v;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, '|');) v.push_back(std::stoi(field));
  return v;
}

// The titles of the four windows, once the main window has opened them.
std::vector<std::string> windowTitles(const ProgramFolder& program) {
  const std::string log = program.dir.file("windows.log");
  if (!test::waitUntil([&] { return fs::exists(log); })) return {};
  std::vector<std::string> titles;
  std::istringstream lines(test::readFile(log));
  for (std::string line; std::getline(lines, line);) titles.push_back(line.substr(line.rfind('\t') + 1));
  return titles;
}

class WindowManagerTest : public ::testing::Test, protected ProgramFolder {
 protected:
  void SetUp() override {
    if (const auto missing = WindowManagerSession::missing())
      GTEST_SKIP() << "No window manager to test under: " << *missing;
    install("foliot");
    session_.emplace(dir.path());
    ASSERT_TRUE(session_->ready()) << session_->failure;
  }

  pid_t startFramed(const std::vector<std::string>& args, const std::string& answers = "") {
    test::Launch l = launch(args, answers);
    l.env.push_back("QT_QPA_PLATFORM=xcb");
    // Under the sanitizers: libxkbcommon-x11 hands strndup() names that end at their length, not
    // at a NUL, which strict string checks take for a read past the buffer.
    l.env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=0");
    for (const std::string& e : session_->environment()) l.env.push_back(e);
    return startAs(l);
  }
  // The main window's id, once all four windows show in their frames.
  std::string waitUntilFramed() {
    const std::vector<std::string> titles = windowTitles(*this);
    EXPECT_EQ(titles.size(), 4u);
    std::string main;
    for (const std::string& title : titles) {
      const auto id = session_->framedWindow(title);
      EXPECT_TRUE(id) << title << " never showed";
      if (main.empty() && id) main = *id;
    }
    return main;
  }
  // The user's Ctrl+Q in the main window.
  Exit quit(pid_t pid, const std::string& main) {
    session_->tool({"windowactivate", "--sync", main});
    session_->tool({"key", "ctrl+q"});
    return finish(pid);
  }

  std::optional<WindowManagerSession> session_;
};

TEST_F(WindowManagerTest, TenStartsAndACompactionLeaveEveryWindowWhereItWas) {
  // The first run imports and shows the windows; its user makes the main window larger.
  sql("UPDATE System SET ShowMain = -1");
  pid_t pid = startFramed({FOLIOT_SAMPLE});
  std::string main = waitUntilFramed();
  ASSERT_FALSE(main.empty());
  session_->tool({"windowsize", "--sync", main, "800", "600"});
  ASSERT_EQ(quit(pid, main).code, 0);
  const std::string placed = rows(kGeometry).at(0);
  // The stored size is the outer one: the 800 x 600 pixels its user made, with the frame the
  // window manager adds (a border and a title bar, under 40 pixels either way).
  EXPECT_GT(values(placed)[2], 12000) << placed;
  EXPECT_LT(values(placed)[2], 12000 + 40 * 15) << placed;
  EXPECT_GT(values(placed)[3], 9000) << placed;
  EXPECT_LT(values(placed)[3], 9000 + 40 * 15) << placed;

  for (int start = 1; start <= 10; ++start) {
    pid = startFramed({});
    main = waitUntilFramed();
    ASSERT_FALSE(main.empty());
    const Exit exit = quit(pid, main);
    ASSERT_EQ(exit.code, 0) << "start " << start;
    EXPECT_TRUE(exit.messages.empty());
    ASSERT_EQ(rows(kGeometry).at(0), placed) << "start " << start;
  }

  // "&Compact Database" closes all four windows and opens them again.
  pid = startFramed({}, "yes");
  main = waitUntilFramed();
  ASSERT_FALSE(main.empty());
  fs::remove(dir.file("windows.log"));
  session_->tool({"windowactivate", "--sync", main});
  session_->tool({"key", "alt+f", "c"});
  main = waitUntilFramed();
  ASSERT_FALSE(main.empty());
  const Exit exit = quit(pid, main);
  ASSERT_EQ(exit.code, 0);
  ASSERT_EQ(exit.messages.size(), 1u);
  EXPECT_EQ(exit.messages[0],
            "question\tCompact Database\tI have shut things down to compact the database.  Go ahead?");
  EXPECT_EQ(rows(kGeometry).at(0), placed);
}

TEST_F(WindowManagerTest, FirstStartOpensTheWindowsSideBySide) {
  sql("UPDATE System SET ShowMain = -1");
  const std::string prepared = rows(kGeometry).at(0);
  pid_t pid = startFramed({FOLIOT_SAMPLE});
  const std::string main = waitUntilFramed();
  ASSERT_FALSE(main.empty());
  ASSERT_EQ(quit(pid, main).code, 0);
  // What the first close stores is what the windows opened at, frames included: the site,
  // directory and file lists and the main window from left to right on the 1600 x 1200 screen
  // (24000 x 18000 twips), none over another, none smaller than designed.
  const std::string first = rows(kGeometry).at(0);
  const std::vector<int> v = values(first);
  const std::vector<int> least = values(prepared);
  ASSERT_EQ(v.size(), 16u);
  int right = -1;
  for (const std::size_t w : {3u, 1u, 2u, 0u}) {
    const int top = v[w * 4], left = v[w * 4 + 1], width = v[w * 4 + 2], height = v[w * 4 + 3];
    EXPECT_TRUE(top >= 0 && left > right && left + width <= 24000 && top + height <= 18000)
        << "window " << w << " of " << first;
    EXPECT_GE(width, least[w * 4 + 2]) << "window " << w << " of " << first;
    EXPECT_GE(height, least[w * 4 + 3]) << "window " << w << " of " << first;
    right = left + width;
  }
  EXPECT_GT(right, 24000 - 100) << first;
  EXPECT_EQ(rows("SELECT count(*) FROM System WHERE id = 1 AND Active = 0").at(0), "1");

  // Laid out once: the next start opens where the first left them.
  pid = startFramed({});
  ASSERT_EQ(quit(pid, waitUntilFramed()).code, 0);
  EXPECT_EQ(rows(kGeometry).at(0), first);
}

class DamagedGeometryTest : public ::testing::Test, protected ProgramFolder {
 protected:
  void SetUp() override {
    install("foliot");
    test::writeFile(dir.file("screen.json"), R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 800,
                                                  "height": 600, "logicalDpi": 96}]})");
  }

  // One screen of 800 x 600 pixels at 96 dpi: 12000 x 9000 twips.
  pid_t startOnTheScreen(const std::vector<std::string>& args) {
    test::Launch l = launch(args);
    l.env.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + dir.file("screen.json"));
    return startAs(l);
  }
  // A start without a file, closed once its windows show: the stored geometry it leaves.
  std::string startAndClose() {
    const pid_t pid = startOnTheScreen({});
    const bool opened = !windowTitles(*this).empty();
    kill(pid, SIGTERM);
    const Exit exit = finish(pid);
    EXPECT_TRUE(opened);
    EXPECT_EQ(exit.code, 0);
    EXPECT_TRUE(exit.messages.empty());
    return rows(kGeometry).at(0);
  }
};

TEST_F(DamagedGeometryTest, WindowsOpenInsideTheScreenAndTheRowIsStoredSane) {
  sql("UPDATE System SET ShowMain = -1");
  const pid_t pid = startOnTheScreen({FOLIOT_SAMPLE});
  ASSERT_FALSE(windowTitles(*this).empty());
  kill(pid, SIGTERM);
  ASSERT_EQ(finish(pid).code, 0);

  // Sizes of a billion twips, places far off every side, a value past 32 bits, and no value.
  sql("UPDATE System SET frmMainTop = 1000000000, frmMainLeft = -1000000000, frmMainWidth = 1000000000, "
      "frmMainHeight = 1000000000, frmDirTop = -90000, frmDirLeft = 200000, frmDirWidth = 1000000000, "
      "frmDirHeight = -1000000000, frmFilesTop = 10000000000000, frmFilesLeft = 0, frmFilesWidth = 0, "
      "frmFilesHeight = NULL, frmSiteTop = 5000, frmSiteLeft = 5000, frmSiteWidth = 1000000000, "
      "frmSiteHeight = 1000000000 WHERE Active = -1");
  const std::string first = startAndClose();
  const std::vector<int> v = values(first);
  ASSERT_EQ(v.size(), 16u);
  for (std::size_t w = 0; w < 4; ++w) {
    const int top = v[w * 4], left = v[w * 4 + 1], width = v[w * 4 + 2], height = v[w * 4 + 3];
    EXPECT_TRUE(left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= 12000 && top + height <= 9000)
        << "window " << w << " of " << first;
  }
  // The next start opens there and stores the same.
  EXPECT_EQ(startAndClose(), first);
}

}  // namespace
}  // namespace foliot
