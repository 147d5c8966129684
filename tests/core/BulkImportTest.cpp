// A listing large against the catalogue loads without the file list's order indexes and
// builds them again before its commit; an import that is not committed leaves them, and every
// row, as they were.

#include "core/Workspace.h"
#include "core/catalogue/Catalogue.h"
#include "core/import/ImportDriver.h"
#include "core/import/ImportTexts.h"
#include "core/import/Reconciler.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/Startup.h"
#include "core/startup/StartupTexts.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace foliot {
namespace {

// Calls back on every status, so that a test looks at the catalogue in the middle of an import.
class WatchingWindow : public test::RecordingWindow {
 public:
  void setStatus(const std::string& text) override {
    RecordingWindow::setStatus(text);
    if (onStatus) onStatus(text);
  }
  std::function<void(const std::string&)> onStatus;
};

std::string indexOf(int lines, const std::string& lastUpdated) {
  std::string text =
      "**  Index of T in ~ftp/pub at host1 [10.0.0.1]  **\n**  Last Updated: " + lastUpdated + "  **\n\n";
  char line[128];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "F%07d.ZIP  94%02d%02d  a shareware utility for the screen, number %d\n", i,
                  1 + i % 12, 1 + i % 28, i);
    text += line;
  }
  return text;
}

class BulkImportTest : public ::testing::Test {
 protected:
  BulkImportTest() { test::makeCatalogue(cataloguePath()); }
  // Files of an earlier listing of the same directory: the import updates some, marks the others deleted.
  void SetUp() override {
    workspace.catalogue = std::make_unique<Catalogue>(cataloguePath());
    ASSERT_EQ(import(write("earlier.txt", indexOf(300, "1"))), ImportRun::Committed);
  }

  std::string cataloguePath() const { return dir.file("FOLIOT.mdb"); }
  std::string write(const std::string& name, const std::string& text) {
    test::writeFile(dir.file(name), text);
    return dir.file(name);
  }

  ImportRun import(const std::string& file, const std::function<void()>& afterBody = {}) {
    StartupPorts ports{messages, window, launcher};
    return runImportTransaction(workspace, file, ports, [&](Reconciler& reconciler) {
      const ImportResult result = importIndexFile(file, reconciler, window, messages, workspace.startup.flags);
      if (afterBody) afterBody();
      return result;
    });
  }

  SQLite::Database& db() { return workspace.catalogue->db(); }
  std::vector<std::string> fileIndexes() {
    return test::queryRows(db(),
                           "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'file' ORDER BY name");
  }
  // The schema, each index's text included, and every row of the tables an import writes.
  std::vector<std::string> image() {
    std::vector<std::string> rows =
        test::queryRows(db(), "SELECT type, name, sql FROM sqlite_master WHERE type <> 'table' ORDER BY name");
    for (const char* table : {"site", "directory", "file"}) {
      for (std::string& row : test::queryRows(db(), std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
        rows.push_back(std::move(row));
      }
    }
    rows.push_back(test::queryText(db(), "PRAGMA integrity_check"));
    return rows;
  }
  // The file indexes as the first file line of the import finds them.
  void watchIndexesDuringImport() {
    window.onStatus = [this](const std::string& text) {
      if (text.starts_with(texts::kFile) && duringImport.empty()) duringImport = fileIndexes();
    };
  }

  test::TempDir dir;
  Workspace workspace;
  ScriptedMessages messages;
  WatchingWindow window;
  test::RecordingLauncher launcher;
  std::vector<std::string> duringImport;
};

const std::vector<std::string> kAllFileIndexes = {"file_by_date",
                                                  "file_by_deleted",
                                                  "file_by_directory",
                                                  "file_by_directory_date",
                                                  "file_by_directory_deleted",
                                                  "file_by_directory_dsc",
                                                  "file_by_directory_new",
                                                  "file_by_directory_retrieve",
                                                  "file_by_directory_userdsc",
                                                  "file_by_dsc",
                                                  "file_by_name",
                                                  "file_by_new",
                                                  "file_by_retrieve",
                                                  "file_by_userdsc"};
// Kept through a large import: the identity, and the retrieve marks' (their rows only go at the end).
const std::vector<std::string> kBulkKeptIndexes = {"file_by_directory", "file_by_directory_retrieve",
                                                   "file_by_retrieve"};

// A listing of fewer lines than a bulk load pays for keeps the indexes row by row; a large one
// loads with the identity index and the retrieve mark's (its rows only go at its end) alone. Both end with every index,
// as it was written, and whole.
TEST_F(BulkImportTest, LargeListingLoadsWithoutTheOrderIndexesAndEndsWithEachOfThem) {
  struct Case {
    int lines;
    std::vector<std::string> indexesDuringImport;
  };
  const Case cases[] = {{1000, kAllFileIndexes}, {25000, kBulkKeptIndexes}};
  int version = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::vector<std::string> schemaBefore =
        test::queryRows(db(), "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
    const std::int64_t secureDelete = test::queryInt(db(), "PRAGMA secure_delete");
    duringImport.clear();
    watchIndexesDuringImport();
    ASSERT_EQ(import(write("listing.txt", indexOf(c.lines, std::to_string(version++)))), ImportRun::Committed);
    EXPECT_EQ(duringImport, c.indexesDuringImport);
    // The drop frees its pages without zeroing them; the connection's own way comes back.
    EXPECT_EQ(test::queryInt(db(), "PRAGMA secure_delete"), secureDelete);
    EXPECT_EQ(test::queryRows(db(), "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"),
              schemaBefore);
    EXPECT_EQ(test::queryText(db(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(test::queryText(db(), "SELECT count(*) FROM file WHERE deleted = 0"), std::to_string(c.lines));
  }
}

// Abort at a file line, Abort while the indexes are built again, and a failure of the catalogue
// all roll the large import back: rows, indexes and their texts as before.
TEST_F(BulkImportTest, LargeImportNotCommittedLeavesTheCatalogueAsItWas) {
  const std::string listing = write("listing.txt", indexOf(25000, "2"));
  const std::vector<std::string> before = image();
  int* abort = &workspace.startup.flags.abort;
  struct Case {
    const char* what;
    ImportRun run;
    std::function<void()> arm;
    std::function<void()> afterBody;
  };
  const Case cases[] = {
      {"abort at a file line",
       ImportRun::RolledBack,
       [&] {
         window.abortFlag = abort;
         window.abortAfterYields = window.yields + 5000;
       },
       {}},
      {"abort while the indexes are built",
       ImportRun::RolledBack,
       [&] {
         window.onStatus = [&, inner = window.onStatus](const std::string& text) {
           inner(text);
           if (text != texts::kSortingFileLists) return;
           window.abortFlag = abort;
           window.abortAfterYields = window.yields + 3;
         };
       },
       {}},
      {"a failed write", ImportRun::Failed, {}, [] { throw SQLite::Exception("disk I/O error", SQLITE_IOERR); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    duringImport.clear();
    window.abortFlag = nullptr;
    window.abortAfterYields = -1;
    watchIndexesDuringImport();
    if (c.arm) c.arm();
    EXPECT_EQ(import(listing, c.afterBody), c.run);
    EXPECT_EQ(duringImport, kBulkKeptIndexes);
    EXPECT_EQ(image(), before);
  }
}

// A list window's statement still reading on the connection forbids dropping an index: the
// large import then keeps them row by row and is committed whole.
TEST_F(BulkImportTest, LargeImportBesideAReadingStatementKeepsTheIndexesRowByRow) {
  SQLite::Statement reading(db(), "SELECT name FROM file ORDER BY name");
  ASSERT_TRUE(reading.executeStep());
  watchIndexesDuringImport();
  EXPECT_EQ(import(write("listing.txt", indexOf(25000, "2"))), ImportRun::Committed);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(duringImport, kAllFileIndexes);
  reading.reset();
  EXPECT_EQ(test::queryText(db(), "SELECT count(*) FROM file WHERE deleted = 0"), "25000");
  EXPECT_EQ(test::queryText(db(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace foliot
