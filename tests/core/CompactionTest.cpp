/*
 * Runs compactCatalogue on a catalogue of 4000 files and checks that rows, version and file
 * identity survive while the space of deleted rows is given back. The fixture fills and opens the
 * catalogue in a Workspace; the call gets that workspace's handle, data and texts, and afterwards
 * ws.catalogue must be open again whether it succeeded or failed. The result is empty on success
 * and otherwise holds the reason. An optional last argument is a function called during the work,
 * which the tests use to cause a failure or bring in a second writer. A separate test covers the
 * stored editor command.
 */
#include "core/Workspace.h"
#include "core/OutcomeTexts.h"
#include "core/catalogue/Schema.h"
#include "core/compaction/Compaction.h"
#include "core/settings/EditorSetting.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace foliot {
namespace {

namespace fs = std::filesystem;

class CompactionTest : public ::testing::Test {
 protected:
  CompactionTest() {
    test::makeCatalogue(path());
    ws.catalogue = std::make_unique<Catalogue>(path());
    ws.startup.cataloguePath = path();
    ws.attachDataSources();
    SQLite::Database& db = ws.catalogue->db();
    // One transaction for the whole fill; otherwise each of the 4000 inserts would be committed to
    // disk on its own.
    SQLite::Transaction t(db);
    db.exec(
        "INSERT INTO site (site, ipname) VALUES (1, 'host1'); INSERT INTO directory (directory, site, name) VALUES (1, 1, 'pub')");
    SQLite::Statement insert(db, "INSERT INTO file (directory, site, name, dsc, deleted) VALUES (1, 1, ?, ?, ?)");
    for (int i = 0; i < 4000; ++i) {
      insert.bind(1, "FILE" + std::to_string(i) + ".ZIP");
      insert.bind(2, std::string(200, 'd'));
      // Every fourth file stays, so 1000 are kept and 3000 carry the deleted mark -1.
      insert.bind(3, i % 4 == 0 ? 0 : -1);
      insert.exec();
      // SQLite refuses new values for a statement that has run until it is reset.
      insert.reset();
    }
    t.commit();
  }
  std::string path() const { return dir.file("FOLIOT.mdb"); }
  std::string temp() const { return dir.file("temp.mdb"); }
  // Sorted, because directory_iterator gives names in no fixed order.
  static std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads through ws.catalogue, which must be open, and orders by key so that two calls can be
  // compared directly.
  std::vector<std::string> everything() {
    return test::queryRows(ws.catalogue->db(), "SELECT * FROM file ORDER BY file");
  }

  // Declared before the workspace and so destroyed after it: the catalogue is closed before its
  // folder goes.
  test::TempDir dir;
  Workspace ws;
};

TEST_F(CompactionTest, SameRowsSmallerFileNoTemporaryCopy) {
  // SQLite keeps the freed pages inside the file, so the size taken below still includes the 3000
  // deleted rows. With a quarter of the rows left, the compacted file must fall under half of that
  // size.
  ws.catalogue->db().exec("Delete from file where deleted =  -1");
  const auto before = everything();
  const auto sizeBefore = fs::file_size(path());
  EXPECT_EQ(compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath), std::nullopt);
  ASSERT_TRUE(ws.catalogue);
  EXPECT_EQ(everything(), before);
  EXPECT_LT(fs::file_size(path()), sizeBefore / 2);
  EXPECT_EQ(ws.texts.outcome, "Compacted FOLIOT.mdb: " + sizeText(static_cast<std::int64_t>(sizeBefore)) + " to " +
                                  sizeText(static_cast<std::int64_t>(fs::file_size(path()))));
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_EQ(test::queryText(ws.catalogue->db(), "PRAGMA integrity_check"), "ok");
  // The version is kept in the file header, not in a table, so equal rows alone would not show
  // that it survived.
  EXPECT_EQ(test::queryInt(ws.catalogue->db(), "PRAGMA user_version"), kSchemaVersion);
}

TEST_F(CompactionTest, StaleTemporaryCopyIsRemovedFirst) {
  // This text is not a database, so the compaction cannot simply go on with what it finds under
  // the temporary name.
  test::writeFile(temp(), "left over by an interrupted compaction");
  EXPECT_EQ(compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath), std::nullopt);
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_EQ(everything().size(), 4000u);
}

TEST_F(CompactionTest, FailureKeepsTheOriginalInUse) {
  const auto before = everything();
  const std::string original = test::readFile(path());
  // An earlier outcome is put in place so that its clearing can be seen.
  ws.texts.outcome = "Exported 3 files to list.csv";
  const auto failure = compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath,
                                        [] { throw std::runtime_error("No space left on device"); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "No space left on device");
  EXPECT_EQ(ws.texts.outcome, "") << "no sizes for a compaction that did not happen";
  ASSERT_TRUE(ws.catalogue) << "the original is open again";
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(test::readFile(path()), original) << "not one byte changed";
}

// What a user keeps about the file survives it: a catalogue kept elsewhere behind a symbolic
// link, or under a second name, is compacted where it lies, with its mode.
TEST_F(CompactionTest, TheCatalogueFileKeepsItsIdentity) {
  // The catalogue is closed before its file is moved and linked, then opened again through the
  // link.
  ws.catalogue.reset();
  const std::string kept = dir.file("kept/FOLIOT.mdb");
  fs::create_directory(dir.file("kept"));
  fs::rename(path(), kept);
  fs::create_symlink(kept, path());
  fs::create_hard_link(kept, dir.file("kept/second-name.mdb"));
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ws.catalogue = std::make_unique<Catalogue>(path());
  ws.attachDataSources();
  ws.catalogue->db().exec("Delete from file where deleted =  -1");
  const auto before = everything();
  const auto sizeBefore = fs::file_size(kept);
  struct stat original {};
  ASSERT_EQ(::stat(kept.c_str(), &original), 0);

  EXPECT_EQ(compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath), std::nullopt);
  ASSERT_TRUE(ws.catalogue);
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_LT(fs::file_size(kept), sizeBefore / 2) << "the link's target is what was compacted";
  struct stat after {};
  ASSERT_EQ(::stat(kept.c_str(), &after), 0);
  // The same inode shows that the content was written back into the file. Renaming a new file over
  // it would give another inode and leave second-name.mdb with the old content.
  EXPECT_EQ(after.st_ino, original.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  // The mask removes the file type bits and leaves the permissions, 0600 as set above.
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(after.st_uid, original.st_uid);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"FOLIOT.mdb", "kept"}));
}

// Another FOLIOT that is writing when the compaction begins finishes first; its rows are in
// the compacted catalogue.
TEST_F(CompactionTest, WaitsForAnotherWriterAndKeepsWhatItWrote) {
  std::thread writer;
  // BEGIN IMMEDIATE takes the write lock at once, and the thread holds it for 300 ms after this
  // function has returned. The shared pointer, copied into the thread, keeps the connection alive
  // until the commit.
  const auto failure = compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath, [&] {
    auto other = std::make_shared<SQLite::Database>(path(), SQLite::OPEN_READWRITE);
    other->exec("BEGIN IMMEDIATE");
    other->exec(
        "INSERT INTO file (directory, site, name, dsc, deleted) VALUES (1, 1, 'LATE.ZIP', 'written meanwhile', 0)");
    writer = std::thread([other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other->exec("COMMIT");
    });
  });
  // Joined before the assertions: an ASSERT that left the test with the thread still joinable
  // would end the whole program.
  writer.join();
  EXPECT_EQ(failure, std::nullopt);
  ASSERT_TRUE(ws.catalogue);
  EXPECT_EQ(test::queryRows(ws.catalogue->db(), "SELECT dsc FROM file WHERE name = 'LATE.ZIP'"),
            std::vector<std::string>{"written meanwhile"});
  EXPECT_EQ(everything().size(), 4001u);
}

TEST(EditorSetting, StoredInTheRowInUse) {
  test::TempDir dir;
  test::makeCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  EXPECT_EQ(readEditorSetting(catalogue.db()), "");
  storeEditorSetting(catalogue.db(), "'/opt/My Editor/ed' -n");
  EXPECT_EQ(readEditorSetting(catalogue.db()), "'/opt/My Editor/ed' -n");
  // Still a single row with id 1, so storing changes the existing row and adds none; the quotes in
  // the command are kept as typed.
  EXPECT_EQ(test::queryRows(catalogue.db(), "SELECT id, editor FROM System"),
            std::vector<std::string>{"1|'/opt/My Editor/ed' -n"});
}

}  // namespace
}  // namespace foliot
