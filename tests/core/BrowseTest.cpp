/*
 * Browses the directory tree and the file list of a small catalogue written to disk for each test,
 * and checks the captions, keys and row orders that result. The workspace is the state shared by
 * the tests and the browse functions: navigation keys and the list mode go in, caption texts and
 * the rows of the data sources come out. A typical test calls goTo, which sets the keys and then
 * runs the move and the captions in that order, and goes on with open, up or purge steps. Lists
 * are compared as key sequences, so a wrong order fails as well as a wrong row.
 */
#include "core/Workspace.h"
#include "core/browse/FileListMode.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/Navigation.h"
#include "core/browse/SiteList.h"
#include "core/catalogue/KeyField.h"
#include "core/filelist/FileList.h"
#include "core/mainwindow/MainWindowData.h"
#include "core/ports/ScriptedMessages.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

// A catalogue with site 1 "host1": A (no description) > B > C (described), C holding three
// files, B one; and site 2 "host2" with /top. Keys: A 1, B 2, C 3, top 4.
class BrowseTest : public ::testing::Test {
 protected:
  // The catalogue must exist on disk before it is opened, and be open before the data sources
  // attach to it. The rows go in last; a test that needs a list first makes a move or refreshes
  // the source. The three files of C are unsorted by key, so that an order by name, date or
  // description can be told from the order of insertion.
  BrowseTest() {
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    ws.catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
    ws.attachDataSources();
    connectDataSources(ws);
    db().exec(R"sql(
      INSERT INTO site (site, ipname, ipaddress) VALUES (1, 'host1', '10.0.0.1'), (2, 'host2', '10.0.0.2');
      INSERT INTO directory (directory, site, above, name, dsc) VALUES
        (1, 1, 0, 'A', NULL), (2, 1, 1, 'B', ''), (3, 1, 2, 'C', 'C files'), (4, 2, 0, 'top', 'Top level');
      INSERT INTO file (file, directory, site, name, date, dsc, userdsc, new, deleted, retrieve) VALUES
        (1, 3, 1, 'beta.zip',  '1994-09-01', 'second',  'b-local', -1,  0,  0),
        (2, 3, 1, 'alpha.zip', '1995-01-01', 'third',   'a-local',  0, -1,  0),
        (3, 3, 1, 'gamma.zip', '1993-05-05', 'first',   'c-local',  0,  0, -1),
        (4, 2, 1, 'bfile.txt', '1990-01-01', 'in B',    'x',        0, -1,  0),
        (5, 4, 2, 'top.txt',   '1996-06-06', 'at top',  'y',       -1,  0,  0);
    )sql");
  }

  SQLite::Database& db() { return ws.catalogue->db(); }
  // Sets the keys without any check; the calls that follow may settle on others when the site or
  // directory does not exist or do not belong together. Tests of those cases therefore read the
  // navigation back instead of relying on what they passed.
  void goTo(Key site, Key directory, Key parent = 0) {
    ws.navigation.currentSite = site;
    ws.navigation.currentDirectory = directory;
    ws.navigation.parentDirectory = parent;
    changeDirectory(ws);
    showDirectoryCaptions(ws);
  }
  // Keys come in row order. Each keyAt result is dereferenced unchecked, which holds because the
  // loop stays below rowCount.
  std::vector<Key> keys(DataSource& source) {
    std::vector<Key> result;
    for (std::int64_t i = 0; i < source.rowCount(); ++i) result.push_back(*source.keyAt(i));
    return result;
  }

  // Declared before the workspace because members are destroyed in reverse order: the workspace
  // and its open catalogue go first, the directory holding the file after them.
  test::TempDir dir;
  Workspace ws;
};

// The path is the chain of parents from C: 3, 2, 1, then 0 for no parent, written from the top
// down. The Move Up texts are the same path without its last level.
TEST_F(BrowseTest, CaptionsOfADirectoryThreeLevelsDown) {
  goTo(1, 3);
  EXPECT_EQ(ws.texts.dirGridCaption, "\\A\\B\\C...");
  EXPECT_EQ(ws.texts.filesGridCaption, "Files in \\A\\B\\C...");
  EXPECT_EQ(ws.texts.dirUpCaption, "Move Up to \\A\\B");
  EXPECT_EQ(ws.texts.filesUpCaption, "Move Up to \\A\\B");
  EXPECT_EQ(ws.texts.dirCaption, "Dir: C files");
  EXPECT_EQ(ws.texts.filesCaption, "Files in: C files");
  EXPECT_EQ(ws.texts.status, " Ready.");
}

TEST_F(BrowseTest, CaptionsAtTheRootAndWithoutDescription) {
  goTo(1, 1);
  EXPECT_EQ(ws.texts.dirGridCaption, "\\... [root]");
  EXPECT_EQ(ws.texts.filesGridCaption, "Files in \\... [root]");
  EXPECT_EQ(ws.texts.dirUpCaption, "ROOT");
  EXPECT_EQ(ws.texts.filesUpCaption, "ROOT");
  // No description (NULL here, empty text on B): the site window's caption.
  EXPECT_EQ(ws.texts.dirCaption, "Site: host1");
  EXPECT_EQ(ws.texts.filesCaption, "Site: host1");
  goTo(1, 2);
  // A is named here as part of B's path, although A itself is shown as the root when it is the
  // current directory.
  EXPECT_EQ(ws.texts.dirGridCaption, "\\A\\B...");
  EXPECT_EQ(ws.texts.dirUpCaption, "Move Up to \\A");
  EXPECT_EQ(ws.texts.dirCaption, "Site: host1");
}

TEST_F(BrowseTest, CaptionsInTheAllFilesModeDifferInLetterCase) {
  goTo(1, 3);
  chooseFileListMode(ws, 10);
  EXPECT_EQ(ws.texts.filesCaption, "Showing ALL FILES");
  EXPECT_EQ(ws.texts.filesGridCaption, "ALL FILES");
  goTo(1, 2);
  EXPECT_EQ(ws.texts.filesCaption, "Showing ALL FILES");
  EXPECT_EQ(ws.texts.filesGridCaption, "ALL FILES");
  // This text has small letters in "All" and the file page's has none, so the two captions cannot
  // share one string.
  EXPECT_EQ(ws.texts.dirUpCaption, "All FILES");
  EXPECT_EQ(ws.texts.filesUpCaption, "ALL FILES");
  EXPECT_EQ(ws.texts.dirGridCaption, "\\A\\B...") << "the directory grid still shows the path";
  // The five rows come from both sites, so neither the current site nor the current directory
  // limits this mode.
  EXPECT_EQ(ws.data.filesList.rowCount(), 5) << "every file, deleted ones included";
  // Back to one directory through a Sort item: the captions stay until the next move.
  chooseFileListMode(ws, 1);
  EXPECT_EQ(ws.texts.filesCaption, "Showing ALL FILES");
  EXPECT_EQ(keys(ws.data.filesList), std::vector<Key>{4});
}

TEST_F(BrowseTest, ListingTheDirectoryAloneOrItsSubdirectories) {
  goTo(1, 1, 0);
  EXPECT_EQ(keys(ws.data.dirList), std::vector<Key>{1});
  // The row opened is A itself, so the current directory stays 1. Setting the parent key to 1 as
  // well is what turns the list from the directory alone to the directories below it.
  openDirectoryListRow(ws);
  EXPECT_EQ(ws.navigation.parentDirectory, 1);
  EXPECT_EQ(ws.navigation.currentDirectory, 1);
  EXPECT_EQ(keys(ws.data.dirList), std::vector<Key>{2});
  openDirectoryListRow(ws);  // into B
  openDirectoryListRow(ws);  // into C: no subdirectories
  EXPECT_EQ(ws.navigation.currentDirectory, 3);
  EXPECT_EQ(ws.data.dirList.rowCount(), 0);
  openDirectoryListRow(ws);  // an empty list: nothing happens
  EXPECT_EQ(ws.navigation.currentDirectory, 3);
  // C has the parent 2, so B becomes current and its subdirectories are listed: C alone.
  moveUp(ws);
  EXPECT_EQ(ws.navigation.currentDirectory, 2);
  EXPECT_EQ(keys(ws.data.dirList), std::vector<Key>{3}) << "the former directory among its siblings";
}

TEST_F(BrowseTest, MoveUpAtTheRootChangesNothing) {
  goTo(1, 1);
  const std::string before = ws.texts.dirGridCaption;
  // A completed move writes " Ready." here, so a marker that survives shows that moveUp did not go
  // through a move.
  ws.texts.status = "unchanged";
  moveUp(ws);
  EXPECT_EQ(ws.navigation.currentDirectory, 1);
  EXPECT_EQ(ws.texts.status, "unchanged");
  EXPECT_EQ(ws.texts.dirGridCaption, before);
}

TEST_F(BrowseTest, ChangingToADirectoryOfAnotherSiteMovesTheSite) {
  // No test step has read the site list yet; it needs rows before its current one can follow the
  // move.
  ws.data.site.setRecordSource(makeRecordSource("site", {"site", "ipname"}, "", ""));
  ws.data.site.refresh();
  goTo(1, 3);
  // The current site is still 1 at this point, so site 2 has to come from the row of directory 4.
  ws.navigation.currentDirectory = 4;
  changeDirectory(ws);
  showDirectoryCaptions(ws);
  EXPECT_EQ(ws.navigation.currentSite, 2);
  EXPECT_EQ(ws.data.site.currentKey(), 2);
  EXPECT_EQ(ws.texts.dirCaption, "Dir: Top level");
}

TEST_F(BrowseTest, OrdersOfTheFileList) {
  goTo(1, 3);
  // Modes from 10 up list all files, and the last digit picks the order. Mode 1 puts the newest
  // date first: 1995, 1994, 1993 gives 2, 1, 3. The mark orders put marked files first and leave
  // the others by key: in mode 5 file 3 is marked, then come 1 and 2, though by name alpha.zip (2)
  // would precede beta.zip (1).
  const std::pair<int, std::vector<Key>> cases[] = {
      {0, {2, 1, 3}}, {1, {2, 1, 3}}, {2, {3, 1, 2}},        {3, {2, 1, 3}},        {4, {2, 1, 3}},
      {5, {3, 1, 2}}, {6, {1, 2, 3}}, {10, {2, 1, 4, 3, 5}}, {11, {5, 2, 1, 3, 4}}, {14, {2, 4, 1, 3, 5}},
  };
  for (const auto& [mode, expected] : cases) {
    chooseFileListMode(ws, mode);
    EXPECT_EQ(keys(ws.data.filesList), expected) << "mode " << mode;
    EXPECT_EQ(keys(ws.data.file), expected) << "the File page shows the same rows, mode " << mode;
  }
}

TEST_F(BrowseTest, ColumnsPutTheSortedOneFirst) {
  const auto headings = [](int mode) {
    std::vector<std::string> h;
    for (const auto& c : fileListColumns(mode)) h.push_back(c.heading);
    return h;
  };
  using H = std::vector<std::string>;
  EXPECT_EQ(headings(0),
            (H{"Name", "Date", "Description", "New", "Del", "Rtrv", "Local Description", "Notes", "Size"}));
  EXPECT_EQ(headings(1),
            (H{"Date", "Name", "Description", "New", "Del", "Rtrv", "Local Description", "Notes", "Size"}));
  EXPECT_EQ(headings(2),
            (H{"Description", "Name", "Date", "New", "Del", "Rtrv", "Local Description", "Notes", "Size"}));
  // The two descriptions trade places here: Description goes to the seventh column, where a plain
  // move to the front would have left it fourth.
  EXPECT_EQ(headings(3),
            (H{"Local Description", "Name", "Date", "New", "Del", "Rtrv", "Description", "Notes", "Size"}));
  EXPECT_EQ(headings(14),
            (H{"Del", "Name", "Date", "Description", "New", "Rtrv", "Local Description", "Notes", "Size"}));
  EXPECT_EQ(headings(15),
            (H{"Rtrv", "Name", "Date", "Description", "New", "Del", "Local Description", "Notes", "Size"}));
  // Besides New going first, Rtrv comes before Del in this mode, the reverse of the other orders.
  EXPECT_EQ(headings(6),
            (H{"New", "Name", "Date", "Description", "Rtrv", "Del", "Local Description", "Notes", "Size"}));
}

TEST_F(BrowseTest, AFileWhoseDirectoryIsNoKeyIsToldAsDamage) {
  // What another program may leave in file.directory; FOLIOT writes only whole numbers there.
  for (const char* value : {"'B'", "'2abc'", "''", "2.5", "'99999999999999999999'"}) {
    SCOPED_TRACE(value);
    ws.catalogue->db().exec(std::string("UPDATE file SET directory = ") + value + " WHERE file = 4");
    // Starts each round from directory 1, so that the check after the failure has a known value.
    // The list of all files is used because file 4 must still be found there when its directory
    // value matches no directory.
    goTo(1, 1);
    chooseFileListMode(ws, 12);
    ASSERT_TRUE(ws.data.filesList.findKey(4));
    try {
      openFileListRow(ws);
      ADD_FAILURE() << "no damage told";
    } catch (const DamagedCatalogue& e) {
      EXPECT_NE(std::string(e.what()).find("The catalogue is damaged: the column file.directory holds"),
                std::string::npos)
          << e.what();
    }
    // The damage has to be told before the navigation is touched; the user stays where he was.
    EXPECT_EQ(ws.navigation.currentDirectory, 1);
  }
}

TEST_F(BrowseTest, OpeningAFileOfTheAllFilesList) {
  goTo(1, 1);
  chooseFileListMode(ws, 12);
  ASSERT_TRUE(ws.data.filesList.findKey(4));  // bfile.txt in B
  // Opening leaves the all files list for the file's own directory and keeps the order: mode 12
  // becomes 2. The file must then be found again in the new list, since its row there is another
  // one.
  openFileListRow(ws);
  EXPECT_EQ(ws.fileListMode, 2);
  EXPECT_EQ(ws.navigation.currentDirectory, 2);
  EXPECT_EQ(keys(ws.data.filesList), std::vector<Key>{4});
  EXPECT_EQ(ws.data.filesList.currentKey(), 4);
  EXPECT_EQ(ws.data.file.currentKey(), 4);
  EXPECT_EQ(ws.navigation.currentFile, 4);
}

TEST_F(BrowseTest, FollowingTheFileListRowShowsItOnTheFilePage) {
  goTo(1, 3);
  ws.mainTab = kFileTab;
  // Rows count from zero, so this is the third file of C, gamma.zip with key 3.
  ws.data.filesList.setCurrentRow(2);
  EXPECT_EQ(ws.navigation.currentFile, 3);
  EXPECT_EQ(ws.data.file.currentValue("name"), "gamma.zip");
  // An empty list leaves the current file as it was.
  goTo(1, 1);
  // A holds no files itself; those of B and C below it are not listed.
  EXPECT_EQ(ws.data.filesList.rowCount(), 0);
  EXPECT_EQ(ws.navigation.currentFile, 3);
}

TEST_F(BrowseTest, PurgeInBothModes) {
  struct Case {
    int mode;
    bool answer;
    std::vector<std::string> remaining;
    std::string outcome;  // beside the status line
  };
  const Case cases[] = {
      {0, false, {"1", "2", "3", "4", "5"}, "before"},
      {0, true, {"1", "3", "4", "5"}, "Purged 1 deleted file"},  // only the listed directory's deleted file
      {10, true, {"1", "3", "5"}, "Purged 2 deleted files"},     // every deleted file
  };
  for (const Case& c : cases) {
    // This and the insert below restore files 2 and 4 whatever the last case purged: a row still
    // there is marked again, a missing one is added, and the insert ignores keys that exist.
    db().exec("UPDATE file SET deleted = -1 WHERE file IN (2, 4)");
    db().exec(
        "INSERT OR IGNORE INTO file (file, directory, site, name, deleted) VALUES (2, 3, 1, 'alpha.zip', -1), "
        "(4, 2, 1, 'bfile.txt', -1)");
    // The mode is set before the move, so that the list is read in the mode the purge will work
    // on.
    ws.fileListMode = c.mode;
    goTo(1, 3);
    // Set after goTo, which writes the status itself. When the answer is no, both texts must still
    // hold these markers.
    ws.texts.status = "before";
    ws.texts.outcome = "before";
    ScriptedMessages messages({c.answer});
    EXPECT_EQ(purgeDeletedFiles(ws, messages), c.answer);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Are you sure you want to purge the files that have been deleted?");
    EXPECT_EQ(messages.shown()[0].title, "Purge Deletes");
    EXPECT_EQ(test::queryRows(db(), "SELECT file FROM file ORDER BY file"), c.remaining) << c.mode;
    EXPECT_EQ(ws.texts.status, c.answer ? " Ready." : "before");
    EXPECT_EQ(ws.texts.outcome, c.outcome);
    if (c.answer) {
      EXPECT_FALSE(ws.data.filesList.findKey(2)) << "the list no longer shows purged rows";
    }
  }
}

TEST_F(BrowseTest, MissingCurrentDirectoryFallsBackToWhatExists) {
  // A directory removed: the site's first directory.
  goTo(1, 99);
  EXPECT_EQ(ws.navigation.currentDirectory, 1);
  EXPECT_EQ(ws.texts.dirGridCaption, "\\... [root]");
  // The site gone too: the first site that has a directory.
  goTo(77, 99);
  EXPECT_EQ(ws.navigation.currentSite, 1);
  EXPECT_EQ(ws.navigation.currentDirectory, 1);
}

TEST_F(BrowseTest, LoopInTheParentChainEndsTheWalk) {
  db().exec("UPDATE directory SET above = 3 WHERE directory = 1");  // A under C: a loop
  goTo(1, 3);
  // The walk meets 3, 2 and 1 and would then come back to 3. It stops there, so each level appears
  // once.
  EXPECT_EQ(ws.texts.dirGridCaption, "\\A\\B\\C...");
  EXPECT_EQ(ws.texts.dirUpCaption, "Move Up to \\A\\B");
}

TEST_F(BrowseTest, VeryDeepPathShowsItsNearestLevels) {
  // /L1/L2/.../L5000 on host2, keys 1001 to 6000: longer than the texts show.
  db().exec(
      "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000) "
      "INSERT INTO directory (directory, site, above, name) "
      "SELECT 1000 + i, 2, CASE i WHEN 1 THEN 0 ELSE 999 + i END, 'L' || i FROM c");
  // Key 6000 is L5000, as each key is 1000 plus the level and each parent is the key before. The
  // whole path would be 28,893 characters long.
  goTo(2, 6000);
  const auto endsWith = [](const std::string& text, const std::string& end) {
    // The size is compared first because the subtraction is unsigned and would wrap round for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  // A reference to the live caption, so it changes with the next move; what is compared with it
  // has to be checked before moveUp below.
  const std::string& path = ws.texts.dirGridCaption;
  EXPECT_TRUE(endsWith(path, "\\L4998\\L4999\\L5000...")) << path.substr(0, 40);
  EXPECT_EQ(path.substr(0, 5), "...\\L") << "the levels above those shown are cut at a level";
  EXPECT_LE(path.size(), kPathTextCharacters + 32);
  // Takes the last level and the closing dots off the shortened path. The Move Up text is thus cut
  // at the same upper level as the grid's, not shortened anew.
  const std::string moveUpText = path.substr(0, path.size() - std::string("\\L5000...").size());
  EXPECT_EQ(ws.texts.dirUpCaption, "Move Up to " + moveUpText);
  EXPECT_EQ(ws.texts.filesGridCaption, "Files in " + path);

  moveUp(ws);
  EXPECT_EQ(ws.navigation.currentDirectory, 5999);
  EXPECT_TRUE(endsWith(ws.texts.dirGridCaption, "\\L4998\\L4999..."));
  // Near the top the whole path shows again.
  ws.navigation.currentDirectory = 1003;
  changeDirectory(ws);
  showDirectoryCaptions(ws);
  EXPECT_EQ(ws.texts.dirGridCaption, "\\L1\\L2\\L3...");
  EXPECT_EQ(ws.texts.dirUpCaption, "Move Up to \\L1\\L2");
}

// Site 70000 is above 65,535, and the directory and file keys are above 4,294,967,295. A step that
// held a key in 32 bits would turn 5000000001 into 705032705 and miss the row.
TEST_F(BrowseTest, KeysAboveSixteenBitsAreKeptWhole) {
  db().exec(
      "INSERT INTO site (site, ipname) VALUES (70000, 'big');"
      "INSERT INTO directory (directory, site, above, name, dsc) VALUES (5000000000, 70000, 0, 'root', 'R'), "
      "(5000000001, 70000, 5000000000, 'sub', 'S');"
      "INSERT INTO file (file, directory, site, name) VALUES (9000000000, 5000000001, 70000, 'f.zip');");
  goTo(70000, 5000000001);
  EXPECT_EQ(ws.texts.dirGridCaption, "\\root\\sub...");
  EXPECT_EQ(ws.data.filesList.currentKey(), 9000000000);
  moveUp(ws);
  EXPECT_EQ(ws.navigation.currentDirectory, 5000000000);
}

TEST_F(BrowseTest, SiteListCaptionAndFirstRunMessage) {
  ws.navigation.currentSite = 2;
  ScriptedMessages messages;
  EXPECT_TRUE(loadSiteList(ws, messages));
  EXPECT_EQ(ws.texts.siteCaption, "Site: host2");
  ws.navigation.currentSite = 55;  // no such site: the first row
  EXPECT_TRUE(loadSiteList(ws, messages));
  EXPECT_EQ(ws.texts.siteCaption, "Site: host1");
  // Falling back to the first site is silent; the message is for a catalogue with no site at all.
  EXPECT_TRUE(messages.shown().empty());

  db().exec("DELETE FROM site");
  EXPECT_FALSE(loadSiteList(ws, messages));
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text,
            "See the README.TXT file with this application.\nWhen you first launch FOLIOT you must specify an index to "
            "import,\neither on the command line or by drag 'n drop, or by...");
}

TEST_F(BrowseTest, CommittedEditsShowInTheOtherDataSources) {
  goTo(1, 3);
  ASSERT_EQ(ws.data.filesList.value(0, "userdsc"), "a-local");
  // Makes file 2 the current row, which is the one setField changes.
  ws.data.file.findKey(2);
  ws.data.file.setField("userdsc", "my own words");
  EXPECT_EQ(ws.data.filesList.value(0, "userdsc"), "a-local") << "held until the commit";
  ws.data.file.commit();
  // The test does not refresh the list: the commit on one data source must by itself bring the new
  // text to the other.
  EXPECT_EQ(ws.data.filesList.value(0, "userdsc"), "my own words");
  EXPECT_EQ(test::queryText(db(), "SELECT userdsc FROM file WHERE file = 2"), "my own words");
}

}  // namespace
}  // namespace foliot
