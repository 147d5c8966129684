#include "core/Workspace.h"
#include "core/catalogue/Compaction.h"
#include "core/catalogue/Schema.h"
#include "core/settings/EditorSetting.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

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
    SQLite::Transaction t(db);
    db.exec("INSERT INTO site (site, ipname) VALUES (1, 'host1'); INSERT INTO directory (directory, site, name) VALUES (1, 1, 'pub')");
    SQLite::Statement insert(db, "INSERT INTO file (directory, site, name, dsc, deleted) VALUES (1, 1, ?, ?, ?)");
    for (int i = 0; i < 4000; ++i) {
      insert.bind(1, "FILE" + std::to_string(i) + ".ZIP");
      insert.bind(2, std::string(200, 'd'));
      insert.bind(3, i % 4 == 0 ? 0 : -1);
      insert.exec();
      insert.reset();
    }
    t.commit();
  }
  std::string path() const { return dir.file("FOLIOT.mdb"); }
  std::string temp() const { return dir.file("temp.mdb"); }
  std::vector<std::string> everything() {
    return test::queryRows(ws.catalogue->db(), "SELECT * FROM file ORDER BY file");
  }

  test::TempDir dir;
  Workspace ws;
};

TEST_F(CompactionTest, SameRowsSmallerFileNoTemporaryCopy) {
  ws.catalogue->db().exec("Delete from file where deleted =  -1");
  const auto before = everything();
  const auto sizeBefore = fs::file_size(path());
  EXPECT_EQ(compactCatalogue(ws), std::nullopt);
  ASSERT_TRUE(ws.catalogue);
  EXPECT_EQ(everything(), before);
  EXPECT_LT(fs::file_size(path()), sizeBefore / 2);
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_EQ(test::queryText(ws.catalogue->db(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(test::queryInt(ws.catalogue->db(), "PRAGMA user_version"), kSchemaVersion);
}

TEST_F(CompactionTest, StaleTemporaryCopyIsRemovedFirst) {
  test::writeFile(temp(), "left over by an interrupted compaction");
  EXPECT_EQ(compactCatalogue(ws), std::nullopt);
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_EQ(everything().size(), 4000u);
}

TEST_F(CompactionTest, FailureAtAnyStepKeepsTheOriginalInUse) {
  for (const CompactionStep failing : {CompactionStep::Copy, CompactionStep::Rename}) {
    const auto before = everything();
    const std::string original = test::readFile(path());
    const auto failure = compactCatalogue(ws, [failing](CompactionStep step) {
      if (step == failing) throw std::runtime_error("No space left on device");
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "No space left on device");
    ASSERT_TRUE(ws.catalogue) << "the original is open again";
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(test::readFile(path()), original) << "not one byte changed";
    EXPECT_FALSE(fs::exists(temp())) << "the partial copy is gone";
  }
}

TEST_F(CompactionTest, RealFailureOfTheCopyIsReported) {
  // A folder named temp.mdb that cannot be removed stands where the copy would go.
  fs::create_directory(temp());
  test::writeFile(dir.file("temp.mdb/keep"), "x");
  const auto failure = compactCatalogue(ws);
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->empty());
  EXPECT_EQ(everything().size(), 4000u);
}

TEST(EditorSetting, StoredInTheRowInUse) {
  test::TempDir dir;
  test::makeCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  EXPECT_EQ(readEditorSetting(catalogue.db()), "");
  storeEditorSetting(catalogue.db(), "'/opt/My Editor/ed' -n");
  EXPECT_EQ(readEditorSetting(catalogue.db()), "'/opt/My Editor/ed' -n");
  EXPECT_EQ(test::queryRows(catalogue.db(), "SELECT id, editor FROM System"),
            std::vector<std::string>{"1|'/opt/My Editor/ed' -n"});
}

}  // namespace
}  // namespace foliot
