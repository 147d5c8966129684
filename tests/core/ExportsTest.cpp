/*
 * Exports the file list as CSV and the marked files as URLs, then reads the written files back and
 * compares them. The fixture makes two sites and goes to one directory; exportFileListCsv writes
 * the list shown there, while exportRetrieveList asks the database for marked files on both sites.
 * Both return nothing on success or a reason on failure, and report through the window to
 * ws.texts. The tests also cover what happens to the target and its neighbours, and readCsv is
 * strict enough to fail on a wrong line ending.
 */
#include "core/Workspace.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/Navigation.h"
#include "core/exports/Exports.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

// An RFC 4180 reader, as a spreadsheet reads the file back.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
  // Starts with one empty record, and rows.back() is the one being filled. Each CRLF opens the
  // next, so well-formed text leaves an empty record at the end, which is checked and removed
  // below.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  // quoted is true between the quotes; wasQuoted stays true until the field ends, so a field that
  // was quoted but empty cannot open a second quoted part.
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote stands for one quote and both characters are consumed: "a ""b""" reads as
      // a "b". This has to be tested before the single quote, which closes the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
      wasQuoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(field);
      field.clear();
      wasQuoted = false;
      rows.emplace_back();
      ++i;
    } else {
      // Outside quotes a line feed is valid only after a carriage return, and that pair was taken
      // by the branch above.
      EXPECT_NE(c, '\n') << "a bare line feed outside quotes";
      field += c;
    }
  }
  EXPECT_TRUE(rows.back().empty() && field.empty()) << "the last record ends in CRLF";
  rows.pop_back();
  return rows;
}

// Holds a workspace whose file list shows files 1, 2 and 4. File 3 lies on the second site,
// outside the list but marked. Names with spaces, accents, '#', '?' and '%' and a note with a line
// break exercise the CSV quoting and the URL encoding.
class ExportsTest : public ::testing::Test {
 protected:
  ExportsTest() {
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    ws.catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
    ws.attachDataSources();
    ws.catalogue->db().exec(R"sql(
      INSERT INTO site (site, ipname) VALUES (1, 'ftp.cica.example'), (2, 'host two');
      INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub'), (2, 1, 1, 'win 3'), (3, 2, 0, 'café');
      INSERT INTO file (file, directory, site, name, date, dsc, userdsc, notes, new, deleted, retrieve) VALUES
        (1, 2, 1, 'SETUP.EXE', '1994-09-15', 'Installer, "the" best', 'mine', 'line one
line two', -1, 0, -1),
        (2, 2, 1, 'a b#?.zip', NULL, 'plain', NULL, NULL, 0, -1, -1),
        (3, 3, 2, 'naïve%.txt', '2001-01-02', 'é', NULL, NULL, 0, 0, -1),
        (4, 2, 1, 'NOT.ZIP', '1994-01-01', 'not marked', NULL, NULL, 0, 0, 0);
      UPDATE file SET size = 123456 WHERE file = 1;
    )sql");
    // Site 1 and directory 2 are made current, and changeDirectory then fills the file list from
    // them.
    ws.navigation = {1, 2, 0, 0};
    changeDirectory(ws);
  }
  test::TempDir dir;
  Workspace ws;
};

TEST_F(ExportsTest, FileListAsTheGridShowsIt) {
  chooseFileListMode(ws, 1);  // by date: Date first, newest first
  ASSERT_EQ(exportFileListCsv(ws.data.filesList, ws.fileListMode, ws.window(), dir.file("list.csv")), std::nullopt);
  const auto rows = readCsv(test::readFile(dir.file("list.csv")));
  // The header and three files.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Date", "Name", "Description", "New", "Del", "Rtrv", "Local Description",
                                               "Notes", "Size"}));
  // The stored 1994-09-15 appears as 09/15/94, and -1 and 0 appear as Yes and No. Line breaks
  // inside the notes stay a bare line feed, as they are within quotes.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"09/15/94", "SETUP.EXE", "Installer, \"the\" best", "Yes", "No", "Yes",
                                               "mine", "line one\nline two", "123456"}));
  EXPECT_EQ(rows[2][1], "NOT.ZIP");
  // The missing date, notes and size become empty fields, and the file without a date comes last.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"", "a b#?.zip", "plain", "No", "Yes", "Yes", "", "", ""}));
  EXPECT_FALSE(std::filesystem::exists(dir.file("list.csv.partial")));
}

TEST_F(ExportsTest, RetrieveListIsOneEncodedUrlALine) {
  ASSERT_EQ(exportRetrieveList(ws.catalogue->db(), ws.window(), dir.file("urls.txt")), std::nullopt);
  // The path is built upwards from the file's directory: win 3 has pub above it. Names are encoded
  // byte by byte in UTF-8, so é gives %C3%A9, and a literal % becomes %25. NOT.ZIP is missing
  // because it is not marked.
  EXPECT_EQ(test::readFile(dir.file("urls.txt")),
            "ftp://ftp.cica.example/pub/win%203/a%20b%23%3F.zip\n"
            "ftp://ftp.cica.example/pub/win%203/SETUP.EXE\n"
            "ftp://host%20two/caf%C3%A9/na%C3%AFve%25.txt\n");
}

TEST_F(ExportsTest, RetrieveListHoldsEveryLevelOfADeepPath) {
  // /d/d/.../d, 20,000 levels on host two (keys 101 to 20100), marked files at level 3 and at
  // the deepest; and a damaged pair of directories that are each other's parent.
  ws.catalogue->db().exec(R"sql(
    UPDATE file SET retrieve = 0;
    WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)
      INSERT INTO directory (directory, site, above, name)
        SELECT 100 + i, 2, CASE i WHEN 1 THEN 0 ELSE 99 + i END, 'd' FROM c;
    INSERT INTO directory (directory, site, above, name) VALUES (30001, 2, 30002, 'one'), (30002, 2, 30001, 'two');
    INSERT INTO file (directory, site, name, retrieve) VALUES (20100, 2, 'deepest.zip', -1), (103, 2, 'third.zip', -1),
      (30001, 2, 'looped.zip', -1);
  )sql");
  // Level i has key 100 + i, so key 103 is the third level and its path is /d/d/d. For the looped
  // pair the walk goes from one to two and stops on meeting one again, which gives /two/one.
  ASSERT_EQ(exportRetrieveList(ws.catalogue->db(), ws.window(), dir.file("urls.txt")), std::nullopt);
  std::string deep;
  for (int level = 0; level < 20000; ++level) deep += "/d";
  EXPECT_EQ(test::readFile(dir.file("urls.txt")),
            "ftp://host%20two/d/d/d/third.zip\n"
            "ftp://host%20two" +
                deep +
                "/deepest.zip\n"
                "ftp://host%20two/two/one/looped.zip\n");
}

TEST_F(ExportsTest, FailedExportLeavesNoFile) {
  const std::string target = dir.file("missing-folder/list.csv");
  const auto failure = exportFileListCsv(ws.data.filesList, ws.fileListMode, ws.window(), target);
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(std::filesystem::exists(target));
  // An existing file is replaced only by a whole export.
  test::writeFile(dir.file("kept.csv"), "earlier export");
  {
    // The limit applies only inside this block. The write itself fails here, unlike the missing
    // folder above, where the target could not be created at all.
    const test::FileSizeLimit limit(8);
    EXPECT_TRUE(exportFileListCsv(ws.data.filesList, ws.fileListMode, ws.window(), dir.file("kept.csv")).has_value());
  }
  EXPECT_EQ(test::readFile(dir.file("kept.csv")), "earlier export");
}

// A name beside the target that looks like a temporary is somebody's: a file of the user's,
// or a link into another folder. Neither is written, removed or followed.
TEST_F(ExportsTest, FilesNamedLikeATemporaryAreLeftAlone) {
  using Export = std::function<std::optional<std::string>(Workspace&, const std::string&)>;
  // Both exports are put behind one signature so that the same checks run on each.
  const std::pair<const char*, Export> exports[] = {
      {"list.csv",
       [](Workspace& w, const std::string& path) {
         return exportFileListCsv(w.data.filesList, w.fileListMode, w.window(), path);
       }},
      {"urls.txt",
       [](Workspace& w, const std::string& path) { return exportRetrieveList(w.catalogue->db(), w.window(), path); }}};
  for (const auto& [name, exportTo] : exports) {
    test::TempDir reference;
    // An export into an empty folder gives the content expected when a neighbour is present.
    ASSERT_EQ(exportTo(ws, reference.file(name)), std::nullopt);
    for (const bool link : {false, true}) {
      test::TempDir folder, elsewhere;
      const std::string target = folder.file(name), neighbour = target + ".partial";
      test::writeFile(elsewhere.file("victim.txt"), "another folder's file");
      if (link) {
        std::filesystem::create_symlink(elsewhere.file("victim.txt"), neighbour);
      } else {
        test::writeFile(neighbour, "the user's own");
      }
      test::writeFile(target, "an earlier export");
      ASSERT_EQ(exportTo(ws, target), std::nullopt) << name;

      EXPECT_EQ(test::readFile(target), test::readFile(reference.file(name))) << name;
      // A link must still be a link and a file still a file. Reading the neighbour follows a link,
      // so its content alone would not show a replacement.
      EXPECT_EQ(std::filesystem::is_symlink(neighbour), link) << name;
      EXPECT_EQ(test::readFile(neighbour), link ? "another folder's file" : "the user's own") << name;
      EXPECT_EQ(test::readFile(elsewhere.file("victim.txt")), "another folder's file") << name;
      // Exactly two names may remain, so a temporary file under some other name would be noticed
      // as well.
      EXPECT_EQ(test::folderEntries(folder.path()), (std::vector<std::string>{name, std::string(name) + ".partial"}));
    }
  }
}

// The status line says how many files went to which file; a failed export says nothing of the
// one before it.
TEST_F(ExportsTest, StatusLineSaysWhatWasExported) {
  ASSERT_EQ(exportFileListCsv(ws.data.filesList, ws.fileListMode, ws.window(), dir.file("list.csv")), std::nullopt);
  EXPECT_EQ(ws.texts.outcome, "Exported 3 files to list.csv");
  // Leaves only file 3 marked, which gives the singular "1 file" in the text.
  ws.catalogue->db().exec("UPDATE file SET retrieve = 0 WHERE file <> 3");
  ASSERT_EQ(exportRetrieveList(ws.catalogue->db(), ws.window(), dir.file("urls.txt")), std::nullopt);
  EXPECT_EQ(ws.texts.outcome, "Exported 1 file to urls.txt");
  EXPECT_TRUE(exportFileListCsv(ws.data.filesList, ws.fileListMode, ws.window(), dir.file("missing-folder/list.csv"))
                  .has_value());
  // The failure clears the outcome of the export before it, and the status falls back to the ready
  // text.
  EXPECT_EQ(ws.texts.outcome, "");
  EXPECT_EQ(ws.texts.status, " Ready.");
}

}  // namespace
}  // namespace foliot
