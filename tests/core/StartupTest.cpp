#include "core/Workspace.h"
#include "core/ports/ScriptedImportChooser.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/Startup.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace foliot {
namespace {

// A program folder with a prepared catalogue; the executable path only has to name foliot in it.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() { test::makeCatalogue(dir.file("FOLIOT.mdb")); }

  // Passes no import chooser, so an empty catalogue is not offered any imports on this path;
  // NothingToShowOffersTheImports builds its own ports for that. The fixture's workspace is used,
  // and its catalogue may stay open after the call.
  StartupNext start(const std::string& commandLine, const std::string& executable = "foliot") {
    StartupPorts ports{messages, window, launcher};
    return runStartup(workspace, dir.file(executable), commandLine, ports);
  }
  // The name is fixed, so a second call overwrites the first file. A test that needs two indexes
  // at once has to write the other one itself.
  std::string index(const std::string& text) {
    test::writeFile(dir.file("index.txt"), text);
    return dir.file("index.txt");
  }
  // Opens a connection of its own, read-only by SQLiteCpp's default. Rows of an import that was
  // not committed are therefore invisible here, even while the workspace still holds the catalogue
  // open.
  std::vector<std::string> catalogueRows(const std::string& sql) {
    SQLite::Database db(dir.file("FOLIOT.mdb"));
    return test::queryRows(db, sql);
  }
  // Changes the settings row in use, the one with Active = -1, and closes its connection on
  // return. Call it before start(), which reads the settings.
  void setSettings(const std::string& assignments) {
    SQLite::Database db(dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
    db.exec("UPDATE System SET " + assignments + " WHERE Active = -1");
  }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : messages.shown()) texts.push_back(m.text);
    return texts;
  }

  // Declared first and so destroyed last: the workspace lets go of its catalogue while the folder
  // object still exists.
  test::TempDir dir;
  Workspace workspace;
  ScriptedMessages messages;
  test::RecordingWindow window;
  test::RecordingLauncher launcher;
};

// The smallest index the tests import: a site, a directory, a last-updated mark of 1 and a single
// file, A.ZIP. Tests rely on these values, for example on the mark to tell a first import from a
// second.
const std::string kIndex =
    "**  Index of T in ~ftp/pub at host1 [10.0.0.1]  **\n**  Last Updated: 1  **\n\nA.ZIP 940101 a\n";

TEST_F(StartupTest, ImportIsCommittedAndTheMainWindowFollows) {
  EXPECT_EQ(start(index(kIndex)), StartupNext::ShowMainWindow);
  EXPECT_EQ(catalogueRows("SELECT name, new FROM file"), std::vector<std::string>{"A.ZIP|-1"});
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(workspace.startup.programDirectory, dir.path().string());
  EXPECT_EQ(workspace.startup.cataloguePath, dir.file("FOLIOT.mdb"));
  EXPECT_EQ(window.showMainReads, 1);
  EXPECT_EQ(workspace.navigation.currentSite, 1);
  EXPECT_EQ(workspace.navigation.currentDirectory, 1);
  ASSERT_TRUE(workspace.catalogue);
}

TEST_F(StartupTest, ShowMainOffEndsTheProgramAfterTheCommit) {
  setSettings("ShowMain = 0");
  EXPECT_EQ(start(index(kIndex)), StartupNext::EndProgram);
  EXPECT_EQ(workspace.startup.showMainFlag, 0);
  EXPECT_EQ(catalogueRows("SELECT count(*) FROM file"), std::vector<std::string>{"1"});
}

// The catalogue is empty here, yet the main window follows, because start() gives no chooser.
// ShowMain is consulted after an import, so a start without a file must leave its read count at 0.
TEST_F(StartupTest, EmptyCommandLineOpensTheCatalogueWithoutReadingSettings) {
  EXPECT_EQ(start(""), StartupNext::ShowMainWindow);
  EXPECT_TRUE(workspace.catalogue);
  EXPECT_EQ(window.showMainReads, 0);
}

// A catalogue of the version before the directory lists' indexes gains them at the start, the
// progress window showing each one built.
TEST_F(StartupTest, AnOlderCatalogueIsUpgradedWithTheIndexesBuiltShown) {
  {
    // The inner scope closes this connection before the start, so the upgrade does not meet a
    // second open handle.
    SQLite::Database db(dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
    db.exec(
        "DROP INDEX file_by_directory_date; DROP INDEX file_by_directory_dsc; DROP INDEX file_by_directory_userdsc;"
        "DROP INDEX file_by_directory_deleted; DROP INDEX file_by_directory_retrieve;"
        "DROP INDEX file_by_directory_new; PRAGMA user_version = 4");
  }
  EXPECT_EQ(start(""), StartupNext::ShowMainWindow);
  std::vector<std::string> expected;
  // Runs to 7 inclusive, giving eight statuses: "0 of 7" stands before the first index is built,
  // and "7 of 7" after the last.
  for (int built = 0; built <= 7; ++built) {
    expected.push_back(" Sorting the file lists... " + std::to_string(built) + " of 7");
  }
  EXPECT_EQ(window.statuses, expected);
  // Shown at the start, and again to paint the first index's status before it is built.
  EXPECT_EQ(window.shown, 2);
  EXPECT_EQ(catalogueRows("SELECT count(*) FROM sqlite_master WHERE name LIKE 'file_by_directory%'"),
            std::vector<std::string>{"7"});
}

// The name check is exact: a capital letter or an added extension is enough to refuse. Neither
// x.txt nor listing.zip exists in the folder, so these refusals come from the names alone, before
// any file is opened.
TEST_F(StartupTest, RefusalsBeforeTheCatalogueIsTouched) {
  struct Case {
    const char* executable;
    const char* commandLine;
    std::string message;
    std::string title;
  };
  const Case cases[] = {
      {"Foliot", "x.txt",
       "Error: It appears that you have changed the name of the\nFOLIOT executable.  It must be: foliot",
       "Error -- FOLIOT improperly renamed."},
      {"foliot.bin", "",
       "Error: It appears that you have changed the name of the\nFOLIOT executable.  It must be: foliot",
       "Error -- FOLIOT improperly renamed."},
      {"foliot", "listing.zip", "This appears to be a zip file.  Aborting.", ""},
  };
  for (const Case& c : cases) {
    Workspace fresh;
    ScriptedMessages said;
    StartupPorts ports{said, window, launcher};
    EXPECT_EQ(runStartup(fresh, dir.file(c.executable), c.commandLine, ports), StartupNext::EndProgram);
    ASSERT_EQ(said.shown().size(), 1u) << c.executable << " " << c.commandLine;
    EXPECT_EQ(said.shown()[0].text, c.message);
    EXPECT_EQ(said.shown()[0].title, c.title);
    EXPECT_FALSE(fresh.catalogue) << "the catalogue is not opened";
  }
}

// The zip refusal looks for a lower-case ending, so LIST.ZIP passes it, and the two-letter name
// checks that a name shorter than the extension is handled. Both files then fail as indexes and go
// to the editor.
TEST_F(StartupTest, ShortOrCapitalZipNamesGoOnToTheImport) {
  for (const char* name : {"LIST.ZIP", "ip"}) {
    Workspace fresh;
    ScriptedMessages said;
    StartupPorts ports{said, window, launcher};
    test::writeFile(dir.file(name), "not an index\n");
    EXPECT_EQ(runStartup(fresh, dir.file("foliot"), dir.file(name), ports), StartupNext::EndProgram);
    EXPECT_TRUE(said.shown().empty()) << name;
    ASSERT_FALSE(launcher.starts.empty());
    // The launcher is shared by both rounds, so the newest start is the one to compare.
    EXPECT_EQ(launcher.starts.back().file, dir.file(name)) << "judged by its content: not an index";
  }
}

TEST_F(StartupTest, CatalogueThatCannotBeOpenedIsToldAndNothingElseHappens) {
  std::filesystem::remove(dir.file("FOLIOT.mdb"));
  // Both ways in are tried, without a file and with a valid index, since either must stop at the
  // same message.
  for (const std::string& commandLine : {std::string(), index(kIndex)}) {
    ScriptedMessages said;
    StartupPorts ports{said, window, launcher};
    Workspace fresh;
    EXPECT_EQ(runStartup(fresh, dir.file("foliot"), commandLine, ports), StartupNext::EndProgram);
    ASSERT_EQ(said.shown().size(), 1u);
    EXPECT_EQ(said.shown()[0].text, "There is something wrong with the database.  Have you moved or renamed it?");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("FOLIOT.mdb"))) << "no catalogue is created";
}

TEST_F(StartupTest, AbortRollsTheImportBackAndReopensTheCatalogue) {
  ASSERT_EQ(start(index(kIndex)), StartupNext::ShowMainWindow);
  std::string body;
  // Fifty lines leave plenty of import still to run when Abort comes at the twentieth yield.
  for (int i = 0; i < 50; ++i) body += "F" + std::to_string(i) + ".ZIP 950101 more\n";
  // A second run of the program: Abort is pressed twenty lines into its import.
  Workspace second;
  StartupPorts ports{messages, window, launcher};
  // The recorder keeps a pointer into second, which therefore has to outlive the run.
  window.abortFlag = &second.startup.flags.abort;
  // The yield count already includes those of the first import, so the limit is set relative to
  // it; a plain 20 could be passed before this import begins.
  window.abortAfterYields = window.yields + 20;
  EXPECT_EQ(runStartup(second, dir.file("foliot"),
                       index("**  Index of T in ~ftp/pub at host1 [10.0.0.1]  **\n**  Last Updated: 2  **\n\n" + body),
                       ports),
            StartupNext::ShowMainWindow);
  EXPECT_EQ(second.startup.flags.abort, 1);
  ASSERT_TRUE(second.catalogue) << "opened again after the rollback";
  // Had any of the second import stayed, F files would appear or A.ZIP would have changed. The
  // mark below is still the first import's 1, padded to five characters, and not 2.
  EXPECT_EQ(test::queryRows(second.catalogue->db(), "SELECT name, deleted, new FROM file"),
            std::vector<std::string>{"A.ZIP|0|-1"});
  EXPECT_EQ(test::queryText(second.catalogue->db(), "SELECT lastup FROM directory WHERE name = 'pub'"), "1    ");
}

TEST_F(StartupTest, FilesThatAreNotTextEndTheProgramAndKeepNothing) {
  // The explicit length of 21 is needed: without it the string would end at the zero byte, and the
  // file would be ordinary text. The good A.ZIP line comes before the bad one, so the zero counts
  // below also show that rows already read are not kept.
  const std::string file = index(kIndex + std::string("B.ZIP 940101 \0binary\n", 21));
  EXPECT_EQ(start(file), StartupNext::EndProgram);
  EXPECT_EQ(messageTexts(),
            std::vector<std::string>{"This file appears to be an invalid format, perhaps binary.\nAborting."});
  // UNION ALL keeps both zeros; a plain UNION would merge them into one row.
  EXPECT_EQ(catalogueRows("SELECT count(*) FROM site UNION ALL SELECT count(*) FROM file"),
            (std::vector<std::string>{"0", "0"}));
}

TEST_F(StartupTest, FileThatCannotBeOpenedIsNamedWithTheReason) {
  EXPECT_EQ(start(dir.file("missing.txt")), StartupNext::EndProgram);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text,
            "FOLIOT cannot open the file " + dir.file("missing.txt") + "\nNo such file or directory");
  // A file that cannot be opened is not taken for a non-index, so no editor is started for it.
  EXPECT_TRUE(launcher.starts.empty());
}

TEST_F(StartupTest, NotAnIndexStartsTheEditorWithTheFileAsOneArgument) {
  // The setting is split at its spaces: the first word is the program and the rest are arguments,
  // so "/usr/bin/my editor" does not name one program. The file name is never split or
  // interpreted, and its spaces, quotes and $( ) must arrive unchanged.
  setSettings("editor = '/usr/bin/my editor --new-window'");
  const std::string name = dir.file("x; rm -rf ~ $(touch pwned) 'quoted'.txt");
  test::writeFile(name, "just some text\n");
  EXPECT_EQ(start(name), StartupNext::EndProgram);
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, "/usr/bin/my");
  EXPECT_EQ(launcher.starts[0].arguments, (std::vector<std::string>{"editor", "--new-window"}));
  EXPECT_EQ(launcher.starts[0].file, name);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(catalogueRows("SELECT count(*) FROM site"), std::vector<std::string>{"0"});
}

TEST_F(StartupTest, EditorThatCannotStartIsNamedInAMessage) {
  setSettings("editor = 'no-such-editor'");
  launcher.failWith = "No such file or directory";
  EXPECT_EQ(start(index("plain text\n")), StartupNext::EndProgram);
  EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                "The file editor could not be started: no-such-editor\nNo such file or directory"});
}

TEST_F(StartupTest, CatalogueThatCannotBeWrittenKeepsNothingAndSaysSo) {
  {
    SQLite::Database db(dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
    // The trigger refuses inserts into file alone. Counting site rows afterwards shows that the
    // failure undoes the import's other tables too.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON file BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  }
  EXPECT_EQ(start(index(kIndex)), StartupNext::EndProgram);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_NE(messages.shown()[0].text.find("nothing of this import was kept"), std::string::npos);
  EXPECT_EQ(catalogueRows("SELECT count(*) FROM site"), std::vector<std::string>{"0"});
}

// A start without a file on a catalogue with nothing to show says why, as before, and then
// offers the imports instead of ending there; a cancel ends the program.
TEST_F(StartupTest, NothingToShowOffersTheImports) {
  const std::string firstRun = "You must load an index into FOLIOT the first time you run it.";
  const std::string emptySiteList =
      "See the README.TXT file with this application.\nWhen you first launch FOLIOT you "
      "must specify an index to import,\neither on the command line or by drag 'n drop, "
      "or by...";
  const std::string first = index(kIndex);
  const std::string second = dir.file("second.txt");
  test::writeFile(second,
                  "**  Index of U in ~ftp/pub/u at host2 [10.0.0.2]  **\n**  Last Updated: 1  **\n\nB.ZIP 940101 b\n");
  const std::string missing = dir.file("missing.txt");
  struct Case {
    const char* name;
    std::string settings;   // assignments to the settings row; empty: as prepared
    std::string catalogue;  // statements run on the catalogue first
    // One inner list is the answer to one asking and may name several files; when no answer is
    // left, the chooser cancels.
    std::deque<std::vector<std::string>> chosen;
    StartupNext next;
    std::vector<std::string> messages;  // each message's beginning
    int asked;
    std::string files;  // the catalogue's file names afterwards
  };
  // In failed_import_offers_again the first answer names a missing file, so its error is shown,
  // the first-run message returns and the chooser is asked again: three messages, two askings. A
  // DefaultSite of 4 with no sites leads to the site list's message instead.
  const Case cases[] = {
      {"cancelled", "", "", {}, StartupNext::EndProgram, {firstRun}, 1, ""},
      {"one_index", "", "", {{first}}, StartupNext::ShowMainWindow, {firstRun}, 1, "A.ZIP"},
      {"two_indexes", "", "", {{first, second}}, StartupNext::ShowMainWindow, {firstRun}, 1, "A.ZIP,B.ZIP"},
      {"failed_import_offers_again",
       "",
       "",
       {{missing}, {first}},
       StartupNext::ShowMainWindow,
       {firstRun, "FOLIOT cannot open the file " + missing, firstRun},
       2,
       "A.ZIP"},
      {"site_table_emptied", "DefaultSite = 4", "", {}, StartupNext::EndProgram, {emptySiteList}, 1, ""},
      {"show_main_off_ends_after_the_import",
       "ShowMain = 0",
       "",
       {{first}},
       StartupNext::EndProgram,
       {firstRun},
       1,
       "A.ZIP"},
      {"something_to_show",
       "",
       "INSERT INTO site (site, ipname) VALUES (1, 'h'); "
       "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub')",
       {},
       StartupNext::ShowMainWindow,
       {},
       0,
       ""},
  };
  for (const Case& c : cases) {
    // A new catalogue per case keeps imported rows and changed settings from reaching the next
    // one.
    std::filesystem::remove(dir.file("FOLIOT.mdb"));
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    if (!c.settings.empty()) setSettings(c.settings);
    if (!c.catalogue.empty()) SQLite::Database(dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE).exec(c.catalogue);
    Workspace fresh;
    ScriptedMessages said;
    ScriptedImportChooser chooser(c.chosen);
    StartupPorts ports{said, window, launcher, nullptr, &chooser};
    EXPECT_EQ(runStartup(fresh, dir.file("foliot"), "", ports), c.next) << c.name;
    EXPECT_EQ(chooser.asked(), c.asked) << c.name;
    ASSERT_EQ(said.shown().size(), c.messages.size()) << c.name;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      // Compares beginnings, because the message for a missing file goes on with the system's
      // reason.
      EXPECT_TRUE(said.shown()[i].text.starts_with(c.messages[i])) << c.name << ": " << said.shown()[i].text;
    }
    fresh.catalogue.reset();
    // group_concat gives NULL when there are no files, and coalesce turns that into the empty
    // string the cases expect. The inner ORDER BY gives the names in order.
    EXPECT_EQ(catalogueRows("SELECT coalesce(group_concat(name, ','), '') FROM (SELECT name FROM file ORDER BY name)"),
              std::vector<std::string>{c.files})
        << c.name;
    // Neither the import nor the load of the settings may add a settings row.
    EXPECT_EQ(catalogueRows("SELECT count(*) FROM System"), std::vector<std::string>{"1"}) << c.name;
  }
}

}  // namespace
}  // namespace foliot
