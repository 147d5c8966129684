/*
 * Turns new catalogues back into versions 2, 3 and 4 and checks that upgradeCatalogue brings them
 * to kSchemaVersion with their rows kept. Each makeVersion function needs a file that
 * test::makeCatalogue has already written: it adds rows, removes what later versions brought and
 * sets user_version. The tests then open the file as a Catalogue, upgrade it through that
 * connection and compare columns or indexes with those of a new catalogue, so the expected schema
 * is not written out here. Repeated and interrupted runs are covered too.
 */
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/Schema.h"
#include "core/upgrade/CatalogueUpgrade.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace foliot {
namespace {

// A catalogue as version 2 wrote it: the search index, but no sizes and no import answers.
void makeVersionTwo(const std::string& path) {
  // Opened without OPEN_CREATE, so the catalogue must exist already; the connection closes on
  // return, before the test opens the file.
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  // Five columns go: the two that version 3 lacks as well, and size, ListingSite and ListingTop.
  // The row in file has to come through the upgrade with its description and note.
  db.exec(
      "INSERT INTO site (site, ipname) VALUES (1, 'ftp.example.org');"
      "INSERT INTO directory (directory, site, name) VALUES (1, 1, 'pub');"
      "INSERT INTO file (directory, site, name, dsc, notes) VALUES (1, 1, 'A.ZIP', 'archiver', 'my note');"
      "ALTER TABLE file DROP COLUMN retrieved; ALTER TABLE site DROP COLUMN mirror;"
      "ALTER TABLE file DROP COLUMN size; ALTER TABLE System DROP COLUMN ListingSite;"
      "ALTER TABLE System DROP COLUMN ListingTop; PRAGMA user_version = 2");
}

// A catalogue as version 3 wrote it: sizes and import answers, but no fetch dates and no mirrors.
void makeVersionThree(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  // The mark -1 and the size 1234 are values the upgrade must carry over unchanged.
  db.exec(
      "INSERT INTO site (site, ipname) VALUES (1, 'ftp.example.org');"
      "INSERT INTO directory (directory, site, name) VALUES (1, 1, 'pub');"
      "INSERT INTO file (directory, site, name, retrieve, size) VALUES (1, 1, 'A.ZIP', -1, 1234);"
      "ALTER TABLE file DROP COLUMN retrieved; ALTER TABLE site DROP COLUMN mirror; PRAGMA user_version = 3");
}

void expectColumnsOfANewCatalogue(test::TempDir& dir, SQLite::Database& db) {
  test::makeCatalogue(dir.file("new.mdb"));
  SQLite::Database fresh(dir.file("new.mdb"));
  for (const char* table : {"site", "file", "System"}) {
    const std::string columns = std::string("SELECT name, type FROM pragma_table_info('") + table + "')";
    EXPECT_EQ(test::queryRows(db, columns), test::queryRows(fresh, columns)) << table;
  }
}

TEST(CatalogueUpgrade, VersionTwoGainsSizesOnceAndKeepsItsRows) {
  test::TempDir dir;
  const std::string path = dir.file("FOLIOT.mdb");
  test::makeCatalogue(path);
  makeVersionTwo(path);
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  ASSERT_TRUE(needsUpgrade(db));
  upgradeCatalogue(db);
  EXPECT_FALSE(needsUpgrade(db));
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
  // The last 1 means that size is NULL: a file from before sizes were kept has an unknown size,
  // not a size of 0.
  EXPECT_EQ(test::queryRows(db, "SELECT name, dsc, notes, size IS NULL FROM file"),
            std::vector<std::string>{"A.ZIP|archiver|my note|1"});
  EXPECT_EQ(test::queryRows(db, "SELECT ListingSite IS NULL, ListingTop IS NULL FROM System WHERE id = 1"),
            std::vector<std::string>{"1|1"});
  // The upgraded catalogue has the columns a new one has, in the same order.
  expectColumnsOfANewCatalogue(dir, db);
  // Once: a second run changes nothing.
  upgradeCatalogue(db);
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
}

TEST(CatalogueUpgrade, VersionThreeGainsFetchDatesAndMirrorsAndKeepsItsMarks) {
  test::TempDir dir;
  const std::string path = dir.file("FOLIOT.mdb");
  test::makeCatalogue(path);
  makeVersionThree(path);
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  ASSERT_TRUE(needsUpgrade(db));
  upgradeCatalogue(db);
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
  // The mark and size are as inserted, and retrieved is NULL, so the upgrade makes up no fetch
  // date for a marked file.
  EXPECT_EQ(test::queryRows(db, "SELECT name, retrieve, size, retrieved IS NULL FROM file"),
            std::vector<std::string>{"A.ZIP|-1|1234|1"});
  EXPECT_EQ(test::queryRows(db, "SELECT ipname, mirror IS NULL FROM site"),
            std::vector<std::string>{"ftp.example.org|1"});
  expectColumnsOfANewCatalogue(dir, db);
}

// A catalogue as version 4 wrote it: the orders' indexes of the list of every file only, and the
// identity index with the site.
void makeVersionFour(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  // The rows are picked for their ties and gaps: B.ZIP and A.ZIP share a date, a.zip has neither
  // date nor description, and C.ZIP lies in another directory. Six indexes are dropped, and
  // file_by_directory is made again with the site in it, which leaves seven to build.
  db.exec(
      "INSERT INTO site (site, ipname) VALUES (1, 'ftp.example.org');"
      "INSERT INTO directory (directory, site, name) VALUES (1, 1, 'pub'), (2, 1, 'msdos');"
      "INSERT INTO file (directory, site, name, date, dsc, deleted) VALUES"
      " (1, 1, 'B.ZIP', '1995-01-02', 'second', 0), (2, 1, 'C.ZIP', '1994-01-01', 'other', -1),"
      " (1, 1, 'A.ZIP', '1995-01-02', 'first', -1), (1, 1, 'a.zip', NULL, NULL, 0);"
      "DROP INDEX file_by_directory_date; DROP INDEX file_by_directory_dsc; DROP INDEX file_by_directory_userdsc;"
      "DROP INDEX file_by_directory_deleted; DROP INDEX file_by_directory_retrieve; DROP INDEX file_by_directory_new;"
      "DROP INDEX file_by_directory; CREATE INDEX file_by_directory ON file (directory, site, name);"
      "PRAGMA user_version = 4");
}

// Indexes that SQLite makes itself for constraints have no sql and are left out. The statement
// text is compared too, so the upgrade and the new schema must word their CREATE INDEX statements
// alike.
std::vector<std::string> indexes(SQLite::Database& db) {
  return test::queryRows(db,
                         "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
}

// Joins the file keys of directory 1 in four orders into one list, three keys for each order. By
// date it is 3, 1, 4: keys 1 and 3 share a date, so the higher key comes first, and the NULL date
// sorts last when descending. By dsc it is 4, 3, 1, as NULL comes first when ascending. An index
// that disagreed with its table could change these lists.
std::vector<std::string> directoryLists(SQLite::Database& db) {
  std::vector<std::string> lists;
  for (const char* order : {"name, file", "date DESC, file DESC", "dsc, file", "deleted, file"}) {
    const auto rows = test::queryRows(db, std::string("SELECT file FROM file WHERE directory = 1 ORDER BY ") + order);
    lists.insert(lists.end(), rows.begin(), rows.end());
  }
  return lists;
}

TEST(CatalogueUpgrade, VersionFourGainsTheDirectoryOrderIndexesOnceWithProgress) {
  test::TempDir dir;
  const std::string path = dir.file("FOLIOT.mdb");
  test::makeCatalogue(path);
  test::makeCatalogue(dir.file("new.mdb"));
  makeVersionFour(path);
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  // Read while the old indexes are still in place, to be compared with the same queries after the
  // upgrade.
  const std::vector<std::string> listsBefore = directoryLists(db);
  std::vector<std::pair<std::int64_t, std::int64_t>> steps;
  upgradeCatalogue(
      db, UpgradeProgress{{}, [&](std::int64_t built, std::int64_t total) { steps.emplace_back(built, total); }});
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
  // The identity index built again without the site, and the six of a directory's orders.
  std::vector<std::pair<std::int64_t, std::int64_t>> expected;
  // Eight reports are expected, from (0, 7) with nothing built yet to (7, 7) when the last index
  // is done.
  for (std::int64_t built = 0; built <= 7; ++built) expected.emplace_back(built, 7);
  EXPECT_EQ(steps, expected);
  SQLite::Database fresh(dir.file("new.mdb"));
  EXPECT_EQ(indexes(db), indexes(fresh));
  // SQLite's check also compares the index entries with the table rows, which the comparison of
  // index definitions above does not.
  EXPECT_EQ(test::queryText(db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(directoryLists(db), listsBefore);
  // Once: a second run builds nothing.
  steps.clear();
  upgradeCatalogue(
      db, UpgradeProgress{{}, [&](std::int64_t built, std::int64_t total) { steps.emplace_back(built, total); }});
  EXPECT_TRUE(steps.empty());
}

// Stopped between two indexes (the window closed), the upgrade leaves version 4 as it was.
TEST(CatalogueUpgrade, AnInterruptedIndexBuildLeavesVersionFour) {
  test::TempDir dir;
  const std::string path = dir.file("FOLIOT.mdb");
  test::makeCatalogue(path);
  makeVersionFour(path);
  Catalogue catalogue(path);
  SQLite::Database& db = catalogue.db();
  const std::vector<std::string> before = indexes(db);
  EXPECT_THROW(upgradeCatalogue(db, UpgradeProgress{{},
                                                    [](std::int64_t built, std::int64_t) {
                                                      // Thrown from the progress report after three of the
                                                      // seven indexes, so there is real work to undo, and
                                                      // the exception has to reach the caller.
                                                      if (built == 3) throw std::runtime_error("the window was closed");
                                                    }}),
               std::runtime_error);
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), 4);
  EXPECT_EQ(indexes(db), before);
  // The same connection upgrades fully afterwards, so the failed run left nothing in its way.
  upgradeCatalogue(db);
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
}

}  // namespace
}  // namespace foliot
