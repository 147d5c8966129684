#include "core/catalogue/Catalogue.h"
#include "core/catalogue/Schema.h"
#include "core/upgrade/CatalogueUpgrade.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

// A catalogue as version 2 wrote it: the search index, but no sizes and no import answers.
void makeVersionTwo(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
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
  EXPECT_EQ(test::queryRows(db, "SELECT name, retrieve, size, retrieved IS NULL FROM file"),
            std::vector<std::string>{"A.ZIP|-1|1234|1"});
  EXPECT_EQ(test::queryRows(db, "SELECT ipname, mirror IS NULL FROM site"),
            std::vector<std::string>{"ftp.example.org|1"});
  expectColumnsOfANewCatalogue(dir, db);
}

}  // namespace
}  // namespace foliot
