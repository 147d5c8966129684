/*
 * Checks how importing index listings changes the site, directory and file tables of an SQLite
 * catalogue kept in a temporary directory. Typically a test builds listing text with index(),
 * passes it to import(), and compares rows read back through SQL with literal text. The catalogue,
 * navigation and window live as long as the test, so a later import meets the rows and state an
 * earlier one left. Flags are stored as -1 for set and 0 for clear. A Last Updated text equal to
 * the stored one brings up a question, so successive imports of a directory use different texts
 * unless that question is wanted.
 */
#include "core/catalogue/Catalogue.h"
#include "core/import/ImportDriver.h"
#include "core/import/Reconciler.h"
#include "core/ports/ScriptedMessages.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

// Imports index texts into one catalogue, each in a transaction committed unless aborted.
class ReconcilerTest : public ::testing::Test {
 protected:
  ReconcilerTest() {
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
  }

  // The outcome decides what is kept: a completed import is finished and committed, while any
  // other leaves commit() uncalled, so the transaction's destructor rolls everything back. The
  // answers are those given, in order, to questions asked during the import.
  ImportOutcome import(const std::string& text, std::deque<bool> answers = {}, StatementCache* statements = nullptr) {
    test::writeFile(dir.file("index"), text);
    // Declared before the reconciler, so it is destroyed after it: a rollback happens only once
    // the reconciler is gone.
    SQLite::Transaction transaction(db());
    messages = ScriptedMessages(std::move(answers));
    // Counters, flags and messages start afresh, so a test reads those of its last import only.
    // Navigation and window are not reset and carry over from import to import.
    counters = {};
    flags = {};
    Reconciler reconciler(db(), navigation, counters, window, messages, statements);
    const ImportOutcome outcome = importIndexFile(dir.file("index"), reconciler, window, messages, flags).outcome;
    if (outcome == ImportOutcome::Completed) {
      // Has to come before commit(): files that no line named are settled only here, and that
      // change must belong to the same transaction as the rest of the import.
      reconciler.finish();
      transaction.commit();
    }
    return outcome;
  }

  SQLite::Database& db() { return catalogue->db(); }
  // Rows come in key order, which is the order of insertion, with columns joined by a bar and a
  // missing value shown as NULL.
  std::vector<std::string> files() {
    return test::queryRows(db(), "SELECT name, date, dsc, userdsc, new, updated, deleted FROM file ORDER BY file");
  }

  // Members are destroyed in reverse order, so the catalogue closes its database before the
  // directory holding the file goes.
  test::TempDir dir;
  std::unique_ptr<Catalogue> catalogue;
  NavigationState navigation;
  ImportCounters counters;
  ImportFlags flags;
  test::RecordingWindow window;
  ScriptedMessages messages;
};

// The path is put straight after "~ftp", so it must bring its own leading slash or be empty. The
// blank line ends the heading, and the body follows with one file per line.
std::string index(const std::string& path, const std::string& lastUpdated, const std::string& body,
                  const std::string& host = "host1", const std::string& title = "Windows files") {
  return "**  Index of " + title + " in ~ftp" + path + " at " + host +
         " [10.0.0.1]  **\n**  Last Updated: " + lastUpdated + "  **\n\n" + body;
}

TEST_F(ReconcilerTest, FirstImportAddsSiteEveryLevelAndTheFiles) {
  // The two lines separate date and description differently, one by a space and the other by a
  // tab, and both must give the same columns. The six-digit date 940915 is stored as 1994-09-15.
  ASSERT_EQ(import(index("/pub/win3", "09/15/94", "SETUP.EXE   940915 Installer\nNOTES.TXT   940901\tRelease notes\n")),
            ImportOutcome::Completed);
  EXPECT_EQ(test::queryRows(db(), "SELECT site, ipname, ipaddress FROM site"),
            std::vector<std::string>{"1|host1|10.0.0.1"});
  // Intermediate levels get only name, above and site; the last level gets title and lastup.
  EXPECT_EQ(
      test::queryRows(db(),
                      "SELECT directory, site, above, name, dsc, userdsc, lastup FROM directory ORDER BY directory"),
      (std::vector<std::string>{"1|1|0|pub|NULL|NULL|NULL", "2|1|1|win3|Windows files|Windows files|09/15/94    "}));
  EXPECT_EQ(files(), (std::vector<std::string>{"SETUP.EXE|1994-09-15|Installer|Installer|-1|0|0",
                                               "NOTES.TXT|1994-09-01|Release notes|Release notes|-1|0|0"}));
  EXPECT_EQ(navigation.currentSite, 1);
  EXPECT_EQ(navigation.currentDirectory, 2);
  // After the last level the parent is that level itself, key 2, and not the level above it, key
  // 1.
  EXPECT_EQ(navigation.parentDirectory, 2);
  EXPECT_EQ(window.counters[0], 1);
  EXPECT_EQ(window.counters[1], 2);
  EXPECT_EQ(window.counters[2], 2);
  EXPECT_EQ(window.counters[3], 0);
  EXPECT_NE(std::find(window.statuses.begin(), window.statuses.end(), " Got site...host1"), window.statuses.end());
  EXPECT_NE(std::find(window.statuses.begin(), window.statuses.end(), " Got directory...Windows files"),
            window.statuses.end());
}

TEST_F(ReconcilerTest, ImportingTheSameListingTwiceAsksFirst) {
  const std::string listing = index("/pub", "09/15/94", "A.ZIP 940101 a\nB.ZIP 940102 b\n");
  ASSERT_EQ(import(listing), ImportOutcome::Completed);
  const auto before = files();

  // The answer No ends the import before commit(), so the comparison with the earlier rows also
  // checks the rollback.
  EXPECT_EQ(import(listing, {false}), ImportOutcome::Aborted);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "You have already loaded this index into FOLIOT.  Go ahead anyway?");
  EXPECT_EQ(messages.shown()[0].title, "Index Already Updated");
  EXPECT_EQ(messages.shown()[0].style, MessageStyle::YesNo);
  EXPECT_EQ(files(), before) << "No leaves the catalogue as it was";

  // With Yes, both rows count as updated although their text is unchanged: new goes from -1 to 0
  // and updated from 0 to -1.
  EXPECT_EQ(import(listing, {true}), ImportOutcome::Completed);
  EXPECT_EQ(files(), (std::vector<std::string>{"A.ZIP|1994-01-01|a|a|0|-1|0", "B.ZIP|1994-01-02|b|b|0|-1|0"}));
  EXPECT_EQ(counters.filesUpdated, 2);
  EXPECT_EQ(counters.filesAdded, 0);
}

TEST_F(ReconcilerTest, NewerListingMarksVanishedFilesAndAddsNewOnes) {
  ASSERT_EQ(import(index("/pub", "1", "KEEP.ZIP 940101 old text\nGONE.ZIP 940101 gone\n")), ImportOutcome::Completed);
  // Stands for what a user has entered on a file, which must outlast the file's disappearance from
  // the listing.
  db().exec("UPDATE file SET retrieve = -1, notes = 'mine' WHERE name = 'GONE.ZIP'");
  ASSERT_EQ(import(index("/pub", "2", "KEEP.ZIP 950202 new text\nNEW.ZIP 950303 fresh\n")), ImportOutcome::Completed);
  // KEEP.ZIP takes the new date and dsc, but userdsc already had a text and stays "old text".
  // GONE.ZIP changes in deleted alone: it is still marked new and keeps its retrieve mark and
  // notes.
  EXPECT_EQ(
      test::queryRows(
          db(), "SELECT name, date, dsc, userdsc, new, updated, deleted, retrieve, notes FROM file ORDER BY file"),
      (std::vector<std::string>{"KEEP.ZIP|1995-02-02|new text|old text|0|-1|0|0|NULL",
                                "GONE.ZIP|1994-01-01|gone|gone|-1|0|-1|-1|mine",
                                "NEW.ZIP|1995-03-03|fresh|fresh|-1|0|0|0|NULL"}));
  EXPECT_EQ(test::queryText(db(), "SELECT lastup FROM directory WHERE name = 'pub'"), "2    ");
}

TEST_F(ReconcilerTest, FileListedTwiceIsAddedThenUpdated) {
  ASSERT_EQ(import(index("/pub", "1", "TWICE.ZIP 940101 first\nTWICE.ZIP 940202 second\n")), ImportOutcome::Completed);
  // The second line finds the row the first one inserted within the same import. It replaces date
  // and dsc, leaves userdsc at "first", and turns new into updated, so each counter ends at 1.
  EXPECT_EQ(files(), std::vector<std::string>{"TWICE.ZIP|1994-02-02|second|first|0|-1|0"});
  EXPECT_EQ(counters.filesAdded, 1);
  EXPECT_EQ(counters.filesUpdated, 1);
}

TEST_F(ReconcilerTest, EmptyBodyMarksEveryFileOfTheDirectoryDeleted) {
  ASSERT_EQ(import(index("/pub", "1", "A.ZIP 940101 a\n")), ImportOutcome::Completed);
  ASSERT_EQ(import(index("/other", "1", "O.ZIP 940101 o\n")), ImportOutcome::Completed);
  // The body's only line is not a file line, so the listing names no file. A.ZIP is marked, while
  // O.ZIP, in a directory this import does not touch, is not.
  ASSERT_EQ(import(index("/pub", "2", "no files today\n")), ImportOutcome::Completed);
  EXPECT_EQ(test::queryRows(db(), "SELECT name, deleted FROM file ORDER BY file"),
            (std::vector<std::string>{"A.ZIP|-1", "O.ZIP|0"}));
}

// The rows a listing does not name are found only after its last line: each kind below must end
// as if every file of the directory had been marked deleted before the first line.
TEST_F(ReconcilerTest, FilesNoLineNamesAreMarkedDeletedAtTheEnd) {
  ASSERT_EQ(import(index("/pub", "1",
                         "SAME.ZIP 940101 a\nTWIN.ZIP 940101 b\nGONE.ZIP 940101 c\nBACK.ZIP 940101 d\n"
                         "OLDER.ZIP 940101 o\n")),
            ImportOutcome::Completed);
  // Leaves three rows updated and BACK.ZIP and OLDER.ZIP marked deleted, so the third import meets
  // rows in both states.
  ASSERT_EQ(import(index("/pub", "2", "SAME.ZIP 940101 a\nTWIN.ZIP 940101 b\nGONE.ZIP 940101 c\n")),
            ImportOutcome::Completed);
  // A second row of one name (the line finds the older), a row of the directory stored under
  // another site (no line finds it), and a row already marked that keeps its mark as it is.
  db().exec(
      "INSERT INTO file (directory, site, name, dsc, deleted) SELECT directory, site, 'twin.zip', 'second row', 0 "
      "FROM directory WHERE name = 'pub' UNION ALL SELECT directory, 9, 'SAME.ZIP', 'other site', 0 FROM directory "
      "WHERE name = 'pub'");
  db().exec("UPDATE file SET notes = 'my note', retrieve = -1 WHERE name IN ('GONE.ZIP', 'BACK.ZIP')");
  ASSERT_EQ(import(index("/pub", "3",
                         "same.zip 950505 e\nTWIN.ZIP 950505 f\nBACK.ZIP 950505 g\nNEW.ZIP 950505 h\n"
                         "NEW.ZIP 950606 i\n")),
            ImportOutcome::Completed);
  // BACK.ZIP is listed again, so its deleted mark is cleared while retrieve and notes stay. The
  // row under site 9 is marked because marking goes by directory alone, whereas a line looks for
  // its file by site as well. NEW.ZIP, named twice, ends as updated with the text of its second
  // line.
  EXPECT_EQ(
      test::queryRows(db(), "SELECT site, name, dsc, new, updated, deleted, retrieve, notes FROM file ORDER BY file"),
      (std::vector<std::string>{"1|SAME.ZIP|e|0|-1|0|0|NULL", "1|TWIN.ZIP|f|0|-1|0|0|NULL",
                                "1|GONE.ZIP|c|0|-1|-1|-1|my note", "1|BACK.ZIP|g|0|-1|0|-1|my note",
                                "1|OLDER.ZIP|o|-1|0|-1|0|NULL", "1|twin.zip|second row|0|0|-1|0|NULL",
                                "9|SAME.ZIP|other site|0|0|-1|0|NULL", "1|NEW.ZIP|i|0|-1|0|0|NULL"}));
}

// A listing of many directories (an ls-lR) may name one directory twice: the files of its first
// part stay listed, and each directory marks only its own files.
TEST_F(ReconcilerTest, ADirectoryNamedTwiceInOneImportKeepsTheFilesOfBothParts) {
  ASSERT_EQ(import(index("/a", "1", "OLD.ZIP 940101 a\nSTAY.ZIP 940101 a\n")), ImportOutcome::Completed);
  ASSERT_EQ(import(index("/b", "1", "OLD.ZIP 940101 b\n")), ImportOutcome::Completed);
  SQLite::Transaction transaction(db());
  // Driven directly, since the text index() builds has a single heading and so names one
  // directory. The order matters: site, then directory, then files, as each call adds to what the
  // one before made current.
  Reconciler reconciler(db(), navigation, counters, window, messages);
  reconciler.addSite("host1", "10.0.0.1");
  FileLine line{"FIRST.ZIP", "1995-01-01", "first part", std::nullopt};
  ASSERT_TRUE(reconciler.addListedDirectory("/a", std::nullopt, "2"));
  reconciler.addFile(line);
  ASSERT_TRUE(reconciler.addListedDirectory("/c", std::nullopt, "2"));
  line.name = "ELSEWHERE.ZIP";
  reconciler.addFile(line);
  // Coming back to /a with the same "2" as its first part must be accepted within one import.
  ASSERT_TRUE(reconciler.addListedDirectory("/a", std::nullopt, "2"));
  line.name = "STAY.ZIP";
  reconciler.addFile(line);
  reconciler.finish();
  transaction.commit();
  // In /a only OLD.ZIP is marked, since FIRST.ZIP came in the first part and STAY.ZIP in the
  // second. The OLD.ZIP of /b stays at 0 because this import never names /b.
  EXPECT_EQ(
      test::queryRows(db(),
                      "SELECT d.name, f.name, f.deleted FROM file AS f JOIN directory AS d "
                      "ON d.directory = f.directory ORDER BY f.file"),
      (std::vector<std::string>{"a|OLD.ZIP|-1", "a|STAY.ZIP|0", "b|OLD.ZIP|0", "a|FIRST.ZIP|0", "c|ELSEWHERE.ZIP|0"}));
}

TEST_F(ReconcilerTest, IntermediateLevelImportedLaterGetsItsTitleAndAnEmptyLocalDescription) {
  ASSERT_EQ(import(index("/pub/win3", "1", "")), ImportOutcome::Completed);
  // Without a value and with an empty text alike, the local description is empty.
  for (const char* emptied : {"NULL", "''"}) {
    // Takes the title away before each pass, since the pass before has filled both columns.
    db().exec(std::string("UPDATE directory SET userdsc = ") + emptied + ", dsc = NULL WHERE name = 'pub'");
    // The loop value also serves as the Last Updated text, so the second pass differs from the
    // first and raises no question about a listing already loaded.
    ASSERT_EQ(import(index("/pub", emptied, "", "host1", "Public")), ImportOutcome::Completed);
    EXPECT_EQ(test::queryRows(db(), "SELECT dsc, userdsc FROM directory WHERE name = 'pub'"),
              std::vector<std::string>{"Public|Public"})
        << emptied;
  }
}

TEST_F(ReconcilerTest, UsersOwnDescriptionsAreNeverOverwritten) {
  ASSERT_EQ(import(index("/pub", "1", "A.ZIP 940101 listed\nB.ZIP 940101 listed\n")), ImportOutcome::Completed);
  db().exec("UPDATE file SET userdsc = 'my words' WHERE name = 'A.ZIP'");
  db().exec("UPDATE file SET userdsc = NULL WHERE name = 'B.ZIP'");
  db().exec("UPDATE directory SET userdsc = 'my folder' WHERE name = 'pub'");
  ASSERT_EQ(import(index("/pub", "2", "A.ZIP 940101 relisted\nB.ZIP 940101 relisted\n", "host1", "New title")),
            ImportOutcome::Completed);
  // An import fills userdsc only where it is empty: B.ZIP, set to NULL, takes the new text, while
  // A.ZIP keeps the user's words. In both rows dsc follows the listing.
  EXPECT_EQ(test::queryRows(db(), "SELECT name, dsc, userdsc FROM file ORDER BY file"),
            (std::vector<std::string>{"A.ZIP|relisted|my words", "B.ZIP|relisted|relisted"}));
  EXPECT_EQ(test::queryRows(db(), "SELECT dsc, userdsc FROM directory WHERE name = 'pub'"),
            std::vector<std::string>{"New title|my folder"});
}

TEST_F(ReconcilerTest, SiteIsFoundByHostNameAndKeepsItsAddress) {
  ASSERT_EQ(import(index("/a", "1", "")), ImportOutcome::Completed);
  // Differs from the first heading in the letter case of the host, in its address, in lacking
  // "~ftp" and in having no Last Updated text. It must still be read, and the host must lead to
  // the existing site, whose stored address stays.
  ASSERT_EQ(import("**  Index of B in /b at HOST1 [192.0.2.99]  **\n**  x  **\n\n"), ImportOutcome::Completed);
  EXPECT_EQ(test::queryRows(db(), "SELECT site, ipname, ipaddress FROM site"),
            std::vector<std::string>{"1|host1|10.0.0.1"});
  EXPECT_EQ(counters.sitesAdded, 0);
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM directory WHERE site = 1"), 2);
}

TEST_F(ReconcilerTest, PathShapes) {
  // "/pub/" ends in a level with an empty name; "~ftp" alone is one level with an empty name.
  ASSERT_EQ(import(index("/pub/", "1", "")), ImportOutcome::Completed);
  ASSERT_EQ(import(index("", "1", "", "host2")), ImportOutcome::Completed);
  EXPECT_EQ(test::queryRows(db(), "SELECT site, above, name FROM directory ORDER BY directory"),
            (std::vector<std::string>{"1|0|pub", "1|1|", "2|0|"}));
}

TEST_F(ReconcilerTest, NamesWithQuotesAndOtherCharactersAreStoredAndFoundAgain) {
  const std::string listing =
      index("/o'b/x; DROP TABLE file", "1", "it's.zip 940101 O'Brien's \"tool\"\n", "ftp.o'b.ie");
  ASSERT_EQ(import(listing), ImportOutcome::Completed);
  // The same listing needs a Yes. A quote that spoiled a lookup would show here as a second site,
  // directory or file row, or as a file still marked new.
  ASSERT_EQ(import(listing, {true}), ImportOutcome::Completed);
  EXPECT_EQ(test::queryRows(db(), "SELECT ipname FROM site"), std::vector<std::string>{"ftp.o'b.ie"});
  EXPECT_EQ(test::queryRows(db(), "SELECT name FROM directory ORDER BY directory"),
            (std::vector<std::string>{"o'b", "x; DROP TABLE file"}));
  EXPECT_EQ(files(), std::vector<std::string>{"it's.zip|1994-01-01|O'Brien's \"tool\"|O'Brien's \"tool\"|0|-1|0"});
}

TEST_F(ReconcilerTest, KeysAboveThirtyTwoBitsAreKeptWhole) {
  // The next keys lie far past 32767 and past 2^32.
  db().exec(
      "INSERT INTO sqlite_sequence (name, seq) VALUES ('site', 5000000000), ('directory', 5000000100), "
      "('file', 5000000200)");
  // SQLite numbers an AUTOINCREMENT row one above the stored seq: the site gets 5000000001, pub
  // 5000000101, deep 5000000102 and A.ZIP 5000000201.
  ASSERT_EQ(import(index("/pub/deep", "1", "A.ZIP 940101 a\n")), ImportOutcome::Completed);
  // Uses the large keys for lookups as well: A.ZIP must be found under them and lose its new mark,
  // and only B.ZIP is added.
  ASSERT_EQ(import(index("/pub/deep", "2", "A.ZIP 940101 a\nB.ZIP 940101 b\n")), ImportOutcome::Completed);
  EXPECT_EQ(navigation.currentSite, 5000000001);
  EXPECT_EQ(navigation.currentDirectory, 5000000102);
  EXPECT_EQ(test::queryRows(db(), "SELECT file, site, directory, new FROM file ORDER BY file"),
            (std::vector<std::string>{"5000000201|5000000001|5000000102|0", "5000000202|5000000001|5000000102|-1"}));
  EXPECT_EQ(test::queryText(db(), "SELECT above FROM directory WHERE name = 'deep'"), "5000000101");
}

TEST_F(ReconcilerTest, NamesDifferingOnlyInLetterCaseAreTheSameRow) {
  ASSERT_EQ(import(index("/Pub", "1", "readme.txt 940101 a\n")), ImportOutcome::Completed);
  ASSERT_EQ(import(index("/pub", "2", "README.TXT 940101 b\n")), ImportOutcome::Completed);
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM directory"), 1);
  // The row keeps the spelling it was first stored with. The second listing changes dsc to "b" and
  // leaves userdsc at "a".
  EXPECT_EQ(files(), std::vector<std::string>{"readme.txt|1994-01-01|b|a|0|-1|0"});
}

// One cache lent to import after import, a declined and rolled-back one among them, serves each
// as statements of its own would: none is left half-run or bound to an earlier import's values.
TEST_F(ReconcilerTest, LentStatementsServeEveryImportAsItsOwnWould) {
  // The second listing repeats the first one's date with another body, so it raises the question
  // and is declined. The third must then find its rows although the cached statements last served
  // an import that was rolled back.
  const std::vector<std::pair<std::string, std::deque<bool>>> imports = {
      {index("/pub/win3", "09/15/94", "SETUP.EXE   940915 Installer\nNOTES.TXT   940901 Release notes\n"), {}},
      {index("/pub/win3", "09/15/94", "OTHER.TXT   940916 Declined\n"), {false}},
      {index("/pub/win3", "10/01/94", "SETUP.EXE   941001 Newer installer\nNEW.ZIP     941001 New\n"), {}},
      {index("/pub/dos", "10/02/94", "TOOL.COM    941002 A tool\n", "host2"), {}},
  };
  // Takes every column of directory and site, so a wrong key, parent or date shows up as well as a
  // wrong name.
  const auto everything = [&] {
    std::vector<std::string> rows = files();
    for (const char* sql : {"SELECT * FROM directory ORDER BY directory", "SELECT * FROM site ORDER BY site"}) {
      for (const std::string& row : test::queryRows(db(), sql)) rows.push_back(row);
    }
    return rows;
  };
  std::vector<ImportOutcome> ownOutcomes;
  for (const auto& [text, answers] : imports) ownOutcomes.push_back(import(text, answers));
  const std::vector<std::string> own = everything();

  test::makeCatalogue(dir.file("lent.mdb"));
  catalogue = std::make_unique<Catalogue>(dir.file("lent.mdb"));
  // The second run must start as the first did, without the current site and directory of the
  // catalogue just replaced.
  navigation = {};
  // Built only after the new catalogue is open, as it belongs to that connection. Being local, it
  // is also gone before the fixture closes the catalogue.
  StatementCache statements(db());
  std::vector<ImportOutcome> lentOutcomes;
  for (const auto& [text, answers] : imports) lentOutcomes.push_back(import(text, answers, &statements));
  EXPECT_EQ(lentOutcomes, ownOutcomes);
  // Makes sure the declined case really took place; two runs without it would agree just as well.
  EXPECT_EQ(ownOutcomes[1], ImportOutcome::Aborted);
  EXPECT_EQ(everything(), own);
}

TEST_F(ReconcilerTest, EachFileLineCostsOneIndexedLookup) {
  // SQLite prepares a statement even to explain it, so the table named by the UPDATE below has to
  // exist.
  db().exec("CREATE TEMP TABLE import_found (file INTEGER PRIMARY KEY)");
  // The statements are written out here and not taken from the reconciler, so a change to its
  // queries or to the schema's indexes has to be followed here. ORDER BY with LIMIT 1 picks the
  // oldest of several rows with one name.
  for (const char* sql :
       {"SELECT file FROM file WHERE site = 1 AND directory = 1 AND name = 'x' ORDER BY file LIMIT 1",
        "SELECT directory FROM directory WHERE name = 'x' AND site = 1 AND above = 0 ORDER BY directory LIMIT 1",
        "SELECT site FROM site WHERE ipname = 'x' ORDER BY site LIMIT 1",
        "UPDATE file SET deleted = -1 WHERE directory = 1 AND file <= 10 AND deleted IS NOT -1 "
        "AND file NOT IN (SELECT file FROM temp.import_found)"}) {
    std::string plan;
    for (const std::string& row : test::queryRows(db(), std::string("EXPLAIN QUERY PLAN ") + sql)) plan += row + "\n";
    // SEARCH means rows are reached by key, where SCAN would read the whole table for each line
    // imported. A TEMP B-TREE would mean that SQLite sorts the matches because no index delivers
    // them in key order.
    EXPECT_NE(plan.find("SEARCH"), std::string::npos) << sql << "\n" << plan;
    EXPECT_NE(plan.find("INDEX"), std::string::npos) << sql << "\n" << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
  }
}

}  // namespace
}  // namespace foliot
