/*
 * Tests that a file written through a temporary either replaces its target completely or leaves it
 * as it was. Most cases use writeFileAtomically, which takes a writer function and returns a
 * failure text or nothing; the last one drives AtomicFile by hand to put an event between opening
 * and commit. Each test works in a temporary folder of its own, and listing that folder shows
 * whether a temporary file was left behind.
 */
#include "core/files/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace foliot {
namespace {

namespace fs = std::filesystem;

// More than the writer's buffer holds several times over, and of no round size.
std::string bigText() {
  std::string text;
  // Stops at the first whole line that reaches 307207 bytes. The numbered lines make a lost,
  // repeated or swapped block show up in the comparison.
  for (int i = 0; text.size() < 300 * 1024 + 7; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(AtomicFile, WritesEverythingItIsGivenAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string text = bigText();
  // The first round creates the target, the second replaces one that is already there.
  for (const bool existed : {false, true}) {
    if (existed) test::writeFile(dir.file("out.txt"), "an earlier, longer file than nothing");
    ASSERT_EQ(writeFileAtomically(dir.file("out.txt"), [&](std::ostream& out) { out << text; }), std::nullopt);
    EXPECT_EQ(test::readFile(dir.file("out.txt")), text) << "existed " << existed;
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"out.txt"});
  }
}

TEST(AtomicFile, FailuresLeaveTheOldTargetAndNoTemporary) {
  // Each case is a writer that fails in its own way, with a part of the text the caller must get
  // back.
  struct Case {
    const char* name;
    std::function<void(std::ostream&)> write;
    std::string said;  // a part of the failure's text
  };
  test::TempDir dir;
  const std::string text = bigText();
  const Case cases[] = {
      {"the writer throws half way",
       [&](std::ostream& out) {
         out << text << text;  // past the buffer, so the temporary holds bytes already
         throw std::runtime_error("the catalogue went away");
       },
       "the catalogue went away"},
      {"the file system refuses a write",
       [&](std::ostream& out) {
         // The text is over 300 KB, so it cannot fit under 64 KB. The flush makes the refused
         // write happen while the limit object still exists.
         const test::FileSizeLimit limit(64 * 1024);
         out << text;
         out.flush();
       },
       "cannot write " + dir.file("out.txt") + ": File too large"},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so one case's damage cannot pass for the next one's result.
    test::writeFile(dir.file("out.txt"), "the old export");
    const auto failure = writeFileAtomically(dir.file("out.txt"), c.write);
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_NE(failure->find(c.said), std::string::npos) << c.name << ": " << *failure;
    EXPECT_EQ(test::readFile(dir.file("out.txt")), "the old export") << c.name;
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"out.txt"}) << c.name;
  }
}

// Immutable folders refuse new names even to root, so the test holds wherever it runs.
TEST(AtomicFile, AFolderThatTakesNoNewFileIsSaidSo) {
  test::TempDir dir;
  test::writeFile(dir.file("out.txt"), "the old export");
  // Setting the flag needs a suitable file system and the rights to do it; where that fails the
  // test is skipped, not failed. The old target is written before, while the folder still takes
  // new names.
  if (std::system(("chattr +i '" + dir.path().string() + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr is not available here";
  }
  const auto failure = writeFileAtomically(dir.file("out.txt"), [](std::ostream& out) { out << "new"; });
  // The flag comes off before the first assertion, because ASSERT_TRUE leaves the test at once and
  // an immutable folder could not be emptied afterwards.
  std::system(("chattr -i '" + dir.path().string() + "'").c_str());
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("cannot write " + dir.file("out.txt")), std::string::npos) << *failure;
  EXPECT_EQ(test::readFile(dir.file("out.txt")), "the old export");
  EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"out.txt"});
}

// The link itself is replaced by a plain file; writing through it would have changed
// elsewhere.txt.
TEST(AtomicFile, ReplacesALinkAndLeavesItsDestination) {
  test::TempDir dir;
  test::writeFile(dir.file("elsewhere.txt"), "somebody's file");
  fs::create_symlink(dir.file("elsewhere.txt"), dir.file("out.txt"));
  ASSERT_EQ(writeFileAtomically(dir.file("out.txt"), [](std::ostream& out) { out << "new"; }), std::nullopt);
  EXPECT_FALSE(fs::is_symlink(dir.file("out.txt")));
  EXPECT_EQ(test::readFile(dir.file("out.txt")), "new");
  EXPECT_EQ(test::readFile(dir.file("elsewhere.txt")), "somebody's file");
}

// mkstemp makes its files private; what replaces a file keeps that file's bits, and a new file
// gets what any program's new file would.
TEST(AtomicFile, PermissionsAreThoseOfTheFileReplacedOrOfANewFile) {
  test::TempDir dir;
  // The umask belongs to the whole process, so it is fixed for the test and put back later. With
  // 022 an ordinary new file gets 0666 less 022, which is 0644.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(writeFileAtomically(dir.file("new.txt"), [](std::ostream& out) { out << "a"; }), std::nullopt);
  test::writeFile(dir.file("kept.txt"), "old");
  fs::permissions(dir.file("kept.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(writeFileAtomically(dir.file("kept.txt"), [](std::ostream& out) { out << "b"; }), std::nullopt);
  ::umask(mask);
  EXPECT_EQ(fs::status(dir.file("new.txt")).permissions(), static_cast<fs::perms>(0644));
  // 0640 differs from both mkstemp's 0600 and the 0644 of a new file, so neither default could
  // pass for kept permissions.
  EXPECT_EQ(fs::status(dir.file("kept.txt")).permissions(), static_cast<fs::perms>(0640));
}

TEST(AtomicFile, NeverReplacingKeepsAFileThatAppearedMeanwhile) {
  test::TempDir dir;
  // Opened while the target does not exist yet; the other file appears only afterwards, so a check
  // made at opening would miss it and the commit itself has to refuse.
  AtomicFile file(dir.file("FOLIOT.mdb"));
  file.stream() << "a new catalogue";
  test::writeFile(dir.file("FOLIOT.mdb"), "years of notes");
  try {
    file.commit(AtomicFile::Replace::Never);
    ADD_FAILURE() << "the commit replaced a file";
  } catch (const std::system_error& e) {
    // Comparing with std::errc tests the meaning of the error, so another failure, such as denied
    // access, does not pass.
    EXPECT_EQ(e.code(), std::errc::file_exists);
  }
  EXPECT_EQ(test::readFile(dir.file("FOLIOT.mdb")), "years of notes");
  // The AtomicFile is still alive here, so the temporary must already be gone after the refused
  // commit, without help from the destructor.
  EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"FOLIOT.mdb"});
}

}  // namespace
}  // namespace foliot
