/*
 * Creates catalogue files with writePreparedCatalogue and opens them with Catalogue, checking both
 * ends: what a new file holds, what creation does with files already in the folder, and which
 * files the constructor turns away. Each test works in a temporary folder of its own and looks at
 * the result through SQL or the file system. Creation has to come before opening, since the
 * constructor throws CatalogueError for a missing file instead of making one. The last test shows
 * that a catalogue that cannot be written still opens and gives its reason through whyNotWritable.
 */
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/Schema.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

TEST(PreparedCatalogue, HoldsTheTablesTheVersionAndOneSettingsRow) {
  test::TempDir dir;
  writePreparedCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  SQLite::Database& db = catalogue.db();
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
  // A row comes back as one string with its columns joined by '|', so the gap after the first -1
  // is the empty editor. Comparing with a vector of one string also proves that System has a
  // single row.
  EXPECT_EQ(test::queryRows(db,
                            "SELECT id, Active, editor, ShowMain, DefaultSite, DefaultDir, "
                            "frmMainTop, frmMainLeft, frmMainWidth, frmMainHeight, frmDirTop, frmDirLeft, frmDirWidth, "
                            "frmDirHeight, frmFilesTop, frmFilesLeft, frmFilesWidth, frmFilesHeight, frmSiteTop, "
                            "frmSiteLeft, frmSiteWidth, frmSiteHeight FROM System"),
            std::vector<std::string>{
                "1|-1||-1|0|0|5475|8565|6705|5655|1305|30|3270|5895|1275|345|3630|5640|1095|270|3375|6075"});
  // Index is an SQL keyword, so that table name has to stay in double quotes.
  for (const char* table : {"site", "directory", "file", "\"Index\"", "IndexLink"}) {
    EXPECT_EQ(test::queryInt(db, std::string("SELECT count(*) FROM ") + table), 0) << table;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("FOLIOT.mdb.partial")));
}

TEST(PreparedCatalogue, NeverOverwritesAFile) {
  test::TempDir dir;
  test::writeFile(dir.file("FOLIOT.mdb"), "years of notes");
  EXPECT_THROW(writePreparedCatalogue(dir.file("FOLIOT.mdb")), std::runtime_error);
  EXPECT_EQ(test::readFile(dir.file("FOLIOT.mdb")), "years of notes");
}

TEST(PreparedCatalogue, LeavesAFileNamedLikeItsTemporary) {
  test::TempDir dir;
  test::writeFile(dir.file("FOLIOT.mdb.partial"), "the user's own");
  writePreparedCatalogue(dir.file("FOLIOT.mdb"));
  EXPECT_EQ(test::readFile(dir.file("FOLIOT.mdb.partial")), "the user's own");
  EXPECT_EQ(test::folderEntries(dir.path()), (std::vector<std::string>{"FOLIOT.mdb", "FOLIOT.mdb.partial"}));
  EXPECT_NO_THROW(Catalogue{dir.file("FOLIOT.mdb")});
}

TEST(Catalogue, KeysAreNeverReused) {
  test::TempDir dir;
  writePreparedCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  catalogue.db().exec("INSERT INTO file (name) VALUES ('a'); INSERT INTO file (name) VALUES ('b');");
  catalogue.db().exec("DELETE FROM file WHERE name = 'b'; INSERT INTO file (name) VALUES ('c');");
  // Keys 1 and 2 went to a and b. A plain SQLite integer key would give c the freed 2 again, as it
  // takes the highest key present plus one.
  EXPECT_EQ(test::queryInt(catalogue.db(), "SELECT file FROM file WHERE name = 'c'"), 3);
}

TEST(Catalogue, RefusesWhatIsNotOurs) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}},
      {"empty", [](const std::string& p) { test::writeFile(p, ""); }},
      {"random_bytes", [](const std::string& p) { test::writeFile(p, std::string(8192, '\x5a')); }},
      {"truncated",
       [](const std::string& p) {
         // The first 1000 bytes survive, so the file still starts with SQLite's header and only
         // its later content is gone.
         writePreparedCatalogue(p);
         std::filesystem::resize_file(p, 1000);
       }},
      {"foreign_database",
       [](const std::string& p) {
         SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         db.exec("CREATE TABLE notes (x)");
       }},
      {"other_version",
       [](const std::string& p) {
         writePreparedCatalogue(p);
         SQLite::Database db(p, SQLite::OPEN_READWRITE);
         // The tables stay intact here and only the number is wrong.
         db.exec("PRAGMA user_version = 99");
       }},
      {"table_missing",
       [](const std::string& p) {
         writePreparedCatalogue(p);
         SQLite::Database db(p, SQLite::OPEN_READWRITE);
         db.exec("DROP TABLE IndexLink");
       }},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir.file("FOLIOT.mdb");
    c.make(path);
    // Noted before the attempt, so that a constructor which creates the missing file, as SQLite
    // does when opened with OPEN_CREATE, is caught below.
    const bool existed = std::filesystem::exists(path);
    const auto size = existed ? std::filesystem::file_size(path) : 0;
    EXPECT_THROW(Catalogue{path}, CatalogueError) << c.name;
    EXPECT_EQ(std::filesystem::exists(path), existed) << c.name;
    if (existed) {
      EXPECT_EQ(std::filesystem::file_size(path), size) << c.name << ": nothing written";
    }
  }
}

}  // namespace
}  // namespace foliot

namespace foliot {
namespace {

// Immutable files and folders refuse writes even to root, so the test holds wherever it runs.
bool setImmutable(const std::string& path, bool on) {
  // True only when chattr ran and exited with 0; its error output is dropped because the caller
  // treats failure as a reason to skip.
  return std::system(((on ? "chattr +i '" : "chattr -i '") + path + "' 2>/dev/null").c_str()) == 0;
}

TEST(Catalogue, SaysWhyItCannotBeWritten) {
  test::TempDir dir;
  writePreparedCatalogue(dir.file("FOLIOT.mdb"));
  EXPECT_EQ(Catalogue(dir.file("FOLIOT.mdb")).whyNotWritable(), std::nullopt);
  for (const auto& [target, reason] : {std::pair{dir.file("FOLIOT.mdb"), "the file is read-only"},
                                       std::pair{dir.path().string(), "its folder is read-only"}}) {
    if (!setImmutable(target, true)) GTEST_SKIP() << "chattr is not available here";
    const auto why = Catalogue(dir.file("FOLIOT.mdb")).whyNotWritable();
    // The flag is cleared before the check, because an immutable file or folder could not be
    // removed with the temporary folder afterwards.
    setImmutable(target, false);
    EXPECT_EQ(why, std::optional<std::string>(reason));
  }
}

}  // namespace
}  // namespace foliot
