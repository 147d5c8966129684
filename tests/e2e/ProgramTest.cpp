// The real foliot binary, run from a program folder of its own on fixture files; the
// catalogue is checked with SQL afterwards. Messages go to a log instead of a message box.

#include "core/catalogue/Schema.h"
#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::Exit;
using test::spawnAndWait;

// Runs the built program once or more per test and compares its exit code, its logged messages and
// the rows it left in the catalogue. Each fixture test gets a new temporary folder and catalogue,
// so nothing carries over between tests, while runs inside one test share the catalogue and build
// on each other. Starting a run deletes the logs of the previous one, so the messages checked
// belong to the latest run alone. The catalogue starts with the main window off, which lets a run
// end by itself after an import; a test that turns the window on has to end the process with a
// signal.
class ProgramTest : public ::testing::Test, protected test::ProgramFolder {
 protected:
  // The name matters: the program refuses to run under another one, as the renaming test below
  // shows. The same call makes the catalogue and turns the main window off.
  void SetUp() override { install("foliot"); }
};

TEST_F(ProgramTest, ImportsAnIndexAndCommitsIt) {
  const Exit exit = run({FOLIOT_SAMPLE});
  EXPECT_EQ(exit.code, 0);
  EXPECT_TRUE(exit.messages.empty());
  EXPECT_EQ(rows("SELECT ipname, ipaddress FROM site"), std::vector<std::string>{"ftp.cica.example|192.0.2.10"});
  // The column above holds the number of the parent directory, 0 at the top. So pub is 1, win3 is
  // 2 under 1, and util is 3 under 2, which together give pub/win3/util.
  EXPECT_EQ(rows("SELECT name, above FROM directory ORDER BY directory"),
            (std::vector<std::string>{"pub|0", "win3|1", "util|2"}));
  // Ordering by the key shows the order in which the rows were inserted, not the order of the
  // names in the IN list.
  EXPECT_EQ(
      rows("SELECT name, date, dsc FROM file WHERE name IN ('README.1ST', 'FOO.TAR.GZ', 'NOTES.TXT') ORDER BY file"),
      (std::vector<std::string>{"NOTES.TXT|1994-09-01|Release notes", "README.1ST|1994-09-10|Read this first",
                                "FOO.TAR.GZ|1994-09-12|Sources, gzipped tar archive"}));
  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(ProgramTest, SecondLoadOfTheSameListingAsks) {
  ASSERT_EQ(run({FOLIOT_SAMPLE}).code, 0);
  // Whole rows in key order, so that any changed flag, date or key shows up after the declined
  // load.
  const auto before = rows("SELECT * FROM file ORDER BY file");
  const Exit declined = run({FOLIOT_SAMPLE}, "no");
  // An assertion rather than an expectation, because the next check indexes the first message and
  // must not run on an empty list.
  ASSERT_EQ(declined.messages.size(), 1u);
  EXPECT_EQ(declined.messages[0],
            "question\tIndex Already Updated\tYou have already loaded this index into FOLIOT.  Go ahead anyway?");
  EXPECT_EQ(rows("SELECT * FROM file ORDER BY file"), before);

  EXPECT_EQ(run({FOLIOT_SAMPLE}, "yes").code, 0);
  // DISTINCT folds the table into one row only if every file carries the same flags. After the
  // repeated load each file counts as updated (-1 is true here), and none as new or deleted.
  EXPECT_EQ(rows("SELECT DISTINCT new, updated, deleted FROM file"), std::vector<std::string>{"0|-1|0"});
}

TEST_F(ProgramTest, ArgumentsAreOneFileName) {
  copyFixture("example-index.txt", "my index file.txt");
  // The three arguments joined by single spaces give the path of the copied file, as when a name
  // with spaces arrives unquoted.
  EXPECT_EQ(run({dir.file("my"), "index", "file.txt"}).code, 0);
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"2"});
}

TEST_F(ProgramTest, FileThatIsNotAnIndexGoesToTheEditorAsOneArgument) {
  const std::string editor = recordingEditor();
  // Doubled quotes are SQL's escape for one quote, so the stored command is the script's path in
  // single quotes followed by an option. The path needs those quotes because the script's name
  // contains a space.
  sql("UPDATE System SET editor = '''" + editor + "'' --from-foliot' WHERE Active = -1");
  // A shell would cut this name at the semicolon and run both substitutions, so the name arrives
  // unchanged only if it is passed as a single argument.
  const std::string hostile = copyFixture("not-an-index.txt", "notes; touch pwned $(touch pwned2) `touch pwned3`.txt");
  const Exit exit = run({hostile});
  EXPECT_EQ(exit.code, 0);
  EXPECT_TRUE(exit.messages.empty());
  // The editor may still be running when the program has ended, hence the wait. The script renames
  // its finished output into place, so the file is complete once it exists.
  EXPECT_EQ(waitForEditorArgs(), "--from-foliot\n" + hostile + "\n");
  for (const char* name : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(dir.file(name))) << name;
  EXPECT_EQ(rows("SELECT count(*) FROM site"), std::vector<std::string>{"0"});
}

TEST_F(ProgramTest, EditorThatCannotStartIsNamed) {
  sql("UPDATE System SET editor = '/nonexistent/editor' WHERE Active = -1");
  const Exit exit = run({copyFixture("not-an-index.txt")});
  // Only the start of the message is compared: rfind from position 0 can match nowhere but at the
  // beginning. The text after the line break, which the log writes as a backslash and an n, is
  // left open.
  ASSERT_EQ(exit.messages.size(), 1u);
  EXPECT_EQ(exit.messages[0].rfind("message\tFOLIOT\tThe file editor could not be started: /nonexistent/editor\\n", 0),
            0u)
      << exit.messages[0];
}

TEST_F(ProgramTest, MessagesThatEndTheProgram) {
  struct Case {
    const char* name;
    // A function, so that a fixture is copied only when its case runs.
    std::function<std::vector<std::string>()> args;
    std::string message;
  };
  // files.zip is never created, yet the answer is about a zip file and not about a file that
  // cannot be opened: the name alone decides, before the file is opened.
  const Case cases[] = {
      {"zip", [&] { return std::vector<std::string>{dir.file("files.zip")}; },
       "message\tFOLIOT\tThis appears to be a zip file.  Aborting."},
      {"binary", [&] { return std::vector<std::string>{copyFixture("binary-after-header.txt")}; },
       "message\tFOLIOT\tThis file appears to be an invalid format, perhaps binary.\\nAborting."},
      {"missing", [&] { return std::vector<std::string>{dir.file("gone.txt")}; },
       "message\tFOLIOT\tFOLIOT cannot open the file " + dir.file("gone.txt") + "\\nNo such file or directory"},
      {"last_hundred", [&] { return std::vector<std::string>{copyFixture("last-100-uploads.txt")}; },
       "message\tFOLIOT\tI'm sorry, I don't know how to read this file.\\nIt is probably a Last 100 Uploads file.\\n"
       "I'm going to launch your text editor"},
  };
  // The last case launches the editor. A command that exists and ends at once keeps a second
  // message, about an editor that could not be started, out of the log.
  sql("UPDATE System SET editor = '/bin/true' WHERE Active = -1");
  for (const Case& c : cases) {
    const Exit exit = run(c.args());
    EXPECT_EQ(exit.code, 0) << c.name;
    ASSERT_EQ(exit.messages.size(), 1u) << c.name;
    EXPECT_EQ(exit.messages[0], c.message) << c.name;
    // UNION ALL keeps both zeros; a plain UNION would merge them into one row.
    EXPECT_EQ(rows("SELECT count(*) FROM site UNION ALL SELECT count(*) FROM file"),
              (std::vector<std::string>{"0", "0"}))
        << c.name;
  }
}

TEST_F(ProgramTest, RenamedExecutableRefusesToRun) {
  for (const char* name : {"Foliot", "foliot-old"}) {
    // Puts a second executable beside the first and makes it the one to run; the existing
    // catalogue is kept. The first name differs only in its capital letter, so the program's check
    // must respect case.
    install(name);
    const Exit exit = run({FOLIOT_SAMPLE});
    ASSERT_EQ(exit.messages.size(), 1u) << name;
    EXPECT_EQ(exit.messages[0],
              "message\tError -- FOLIOT improperly renamed.\tError: It appears that you have changed "
              "the name of the\\nFOLIOT executable.  It must be: foliot");
  }
  EXPECT_EQ(rows("SELECT count(*) FROM site"), std::vector<std::string>{"0"});
}

TEST_F(ProgramTest, DamagedCatalogueIsToldAndNotTouched) {
  // Replaces the catalogue made in SetUp with text that SQLite cannot read as a database. The
  // bytes are compared afterwards, so neither a repair nor a fresh catalogue may take its place.
  test::writeFile(catalogue(), "this is not a catalogue, but it is someone's file");
  const Exit exit = run({FOLIOT_SAMPLE});
  ASSERT_EQ(exit.messages.size(), 1u);
  EXPECT_EQ(exit.messages[0],
            "message\tFOLIOT\tThere is something wrong with the database.  Have you moved or renamed it?");
  EXPECT_EQ(test::readFile(catalogue()), "this is not a catalogue, but it is someone's file");
}

TEST_F(ProgramTest, CatalogueThatCannotBeWrittenIsToldAndNotTouched) {
  // Immutable, the file refuses writes even to root, wherever the tests run. (A read-only
  // folder is checked by the core tests: the message log of this run lives in the folder.)
  const std::string before = test::readFile(catalogue());
  // Setting the flag needs privileges and a file system that supports it; where it fails, the test
  // is skipped rather than failed.
  if (std::system(("chattr +i '" + catalogue() + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no chattr here";
  const Exit exit = run({FOLIOT_SAMPLE});
  // Cleared before the first assertion, because a failed assertion leaves the test at once and an
  // immutable file could not be deleted with the temporary folder.
  std::system(("chattr -i '" + catalogue() + "'").c_str());
  EXPECT_EQ(exit.code, 0);
  ASSERT_EQ(exit.messages.size(), 1u);
  EXPECT_EQ(exit.messages[0],
            "message\tFOLIOT\tThe catalogue " + catalogue() +
                " cannot be written: the file is read-only.\\nFOLIOT needs to write into it and into its folder.");
  EXPECT_EQ(test::readFile(catalogue()), before);
}

TEST_F(ProgramTest, RealCicaListingUnderAHeaderImportsEveryEntry) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  const std::string body = test::readFile((*listings / "cica-cd-walnutcreek_WIN3_UTIL_00_INDEX.TXT").string());
  test::writeFile(dir.file("util.txt"),
                  "**  Index of Windows utilities in ~ftp/pub/win3/util at ftp.cica.indiana.edu [129.79.20.84]  **\r\n"
                  "**  Last Updated: 12/20/93  **\r\n\r\n" +
                      body);
  std::size_t entries = 0;
  std::istringstream lines(body);
  // Counts each line containing a dot as one entry, adding the comparison as 0 or 1, so the
  // expected number comes from the listing itself.
  for (std::string line; std::getline(lines, line);) entries += line.find('.') != std::string::npos;
  EXPECT_EQ(run({dir.file("util.txt")}).code, 0);
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{std::to_string(entries)});
  EXPECT_EQ(rows("SELECT count(*) FROM file WHERE date IS NULL"), std::vector<std::string>{"0"});
}

TEST_F(ProgramTest, MainWindowFollowsTheImportAndItsCloseSavesTheSettings) {
  sql("UPDATE System SET ShowMain = -1");
  const pid_t pid = start({FOLIOT_SAMPLE});
  const std::string windows = dir.file("windows.log");
  // Waits at most about ten seconds (1000 times 10 ms) for the window log. The signal must not be
  // sent before the windows have been reported.
  for (int i = 0; i < 1000 && !fs::exists(windows); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(test::readFile(windows),
            "frmMain\tvisible\tFoliot\n"
            "frmDir\tvisible\tDir: Windows utilities\n"
            "frmFiles\tvisible\tFiles in: Windows utilities\n"
            "frmSite\tvisible\tSite: ftp.cica.example\n");
  // A logout or a kill closes the main window as its user would.
  kill(pid, SIGTERM);
  const Exit exit = finish(pid);
  EXPECT_EQ(exit.code, 0);
  EXPECT_TRUE(exit.messages.empty());
  // Closing does not overwrite the settings: row 1 is retired with Active 0, and a new row 2
  // becomes the active one. It remembers site 1 and directory 3, the util directory that was open.
  EXPECT_EQ(rows("SELECT id, Active, DefaultSite, DefaultDir, ShowMain FROM System ORDER BY id"),
            (std::vector<std::string>{"1|0|0|0|-1", "2|-1|1|3|-1"}));
  EXPECT_EQ(rows("SELECT frmMainWidth >= 6760, frmDirWidth >= 2000 FROM System WHERE Active = -1"),
            std::vector<std::string>{"1|1"});

  // The next start without a file opens there again.
  const pid_t again = start({});
  // start() removed the earlier window log, so this waits for the new process and cannot be
  // satisfied by the first one's output.
  for (int i = 0; i < 1000 && !fs::exists(windows); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(test::readFile(windows).find("frmFiles\tvisible\tFiles in: Windows utilities"), std::string::npos);
  kill(again, SIGTERM);
  EXPECT_EQ(finish(again).code, 0);
  // Still two: the second close added no further settings row.
  EXPECT_EQ(rows("SELECT count(*) FROM System"), std::vector<std::string>{"2"});
}

TEST_F(ProgramTest, EmptyCatalogueWithoutAFileSaysHowToStart) {
  const Exit exit = run({});
  ASSERT_EQ(exit.messages.size(), 1u);
  EXPECT_EQ(exit.messages[0], "message\tFOLIOT\tYou must load an index into FOLIOT the first time you run it.");
  // The single settings row shows that a run ending with this message saves no new settings.
  EXPECT_EQ(rows("SELECT count(*) FROM System"), std::vector<std::string>{"1"});
}

TEST(Mkcatalogue, WritesACatalogueAndNeverOverwrites) {
  test::TempDir dir;
  const std::string path = dir.file("new.mdb");
  EXPECT_EQ(spawnAndWait({FOLIOT_MKCATALOGUE, path}, {}), 0);
  {
    // The inner block closes the connection before the test goes on. A new catalogue has one
    // settings row, already the active one.
    SQLite::Database db(path);
    EXPECT_EQ(test::queryRows(db, "SELECT id, Active FROM System"), std::vector<std::string>{"1|-1"});
  }
  test::writeFile(dir.file("notes.mdb"), "precious");
  // An existing file makes the tool end with 1 and keep the content, even when that file is no
  // catalogue.
  EXPECT_EQ(spawnAndWait({FOLIOT_MKCATALOGUE, dir.file("notes.mdb")}, {}), 1);
  EXPECT_EQ(test::readFile(dir.file("notes.mdb")), "precious");
}

TEST(Build, PreparedCatalogueLiesBesideTheExecutable) {
  const fs::path built = fs::path(FOLIOT_BINARY).parent_path() / "FOLIOT.mdb";
  // Must hold before the open below, which would throw on a missing file. SQLiteCpp opens
  // read-only by default, so the built catalogue is not altered by the check.
  ASSERT_TRUE(fs::exists(built));
  SQLite::Database db(built.string());
  // Fails when the schema version in the code and the catalogue prepared by the build no longer
  // match.
  EXPECT_EQ(test::queryInt(db, "PRAGMA user_version"), kSchemaVersion);
}

// Every real listing of the 1990s, saved inside a mirror layout, imports by its content alone
// into the host's site, without a question; the counts were taken from the files with grep and
// awk (see the readers' tests for each command). A read-me stays out of the catalogue.
TEST_F(ProgramTest, RealListingsInAMirrorLayoutImportAtOnce) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  struct Case {
    const char* file;
    const char* savedAs;
    int files;
  };
  const Case cases[] = {
      {"cica-cd-walnutcreek_WIN3_UTIL_00_INDEX.TXT", "00_INDEX.TXT", 742},
      {"cica-cd-walnutcreek_SIMTEL-win3_00_INDEX.TXT", "00_INDEX.TXT", 389},
      {"cica-cd-walnutcreek_WIN3_00_INDEX.TXT", "00_INDEX.TXT", 210},
      {"cica-cd-walnutcreek_WIN3_ACCESS_FILES.BBS", "FILES.BBS", 20},
      {"cica-cd-walnutcreek_WIN3_ACCESS_DESCRIPT.ION", "DESCRIPT.ION", 20},
      {"walnutcreek-cpm-cd-1994_00-INDEX.TXT", "00-INDEX.TXT", 19838},
      {"walnutcreek-cpm-cd_DEMON_00-INDEX.TXT", "00-INDEX.TXT", 24},
      {"walnutcreek-cpm-cd_simtel-SIMCPM.IDX", "SIMCPM.IDX", 4221},
      // 2,536 entries, but the catalogue tells names apart without letter case, as it always has:
      // mopsman.zip and MOPSMAN.ZIP of one directory are one file.
      {"forth.org-taygeta_ls-lR", "ls-lR", 2535},
      {"slackware-1.2.0-ftp.cdrom.com-1994_ls-lR", "ls-lR", 512},
      {"slackware-1.2.0-ftp.cdrom.com-1994_FILE_LIST", "FILE_LIST", 583},
      {"forth.org-taygeta_Scientific_00Index", "00Index", 54},
      {"ca-clipper-patches_00index.txt", "00index.txt", 29},
      {"README.md", "README.md", 0},
  };
  int site = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A host of its own for every case keeps the counts apart, although all listings go into one
    // catalogue. The first is saved as mirror/ftp.real1.example/pub/00_INDEX.TXT.
    const std::string host = "ftp.real" + std::to_string(++site) + ".example";
    const fs::path folder = dir.path() / "mirror" / host / "pub";
    fs::create_directories(folder);
    fs::copy_file(*listings / c.file, folder / c.savedAs);
    const Exit exit = run({(folder / c.savedAs).string()});
    EXPECT_EQ(exit.code, 0);
    // A file that is no listing goes to the editor, which this machine may not have.
    if (c.files > 0) {
      // An empty log also proves that no question was asked. The streamed front() is evaluated
      // only when the check fails, that is, when there is a message.
      EXPECT_TRUE(exit.messages.empty()) << exit.messages.front();
    }
    // count(*) returns a row even without a match, so the read-me, which creates no files,
    // compares as 0.
    EXPECT_EQ(rows("SELECT count(*) FROM file JOIN site USING (site) WHERE ipname = '" + host + "'"),
              std::vector<std::string>{std::to_string(c.files)});
  }
  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A listing that does not say where it goes is answered in the import dialog (here by the
// script of an unattended run); a folder of listings is one import.
TEST_F(ProgramTest, AListingIsPlacedByTheDialogAndAFolderIsOneImport) {
  // Neither the name nor the lines give a host or a directory, so the program has to ask. The
  // dates are year, month and day in two digits each: 921213 is stored as 1992-12-13.
  test::writeFile(dir.file("util.txt"),
                  "4acalc.zip      921213  Calculator Utility\n5in1.zip        910513  Collection\n");
  test::Launch cancelled = launch({dir.file("util.txt")});
  // run() has no way to pass this variable, so the launch is built first, extended and then
  // started with runAs().
  cancelled.env.push_back("FOLIOT_LISTING_ANSWERS=cancel");
  EXPECT_EQ(runAs(cancelled).code, 0);
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"0"});

  test::Launch placed = launch({dir.file("util.txt")});
  // The answer names the host and the full directory path; the query below sees only its last
  // part, util, as the directory's name.
  placed.env.push_back("FOLIOT_LISTING_ANSWERS=import ftp.cica.example /pub/win3/util");
  const Exit exit = runAs(placed);
  EXPECT_EQ(exit.code, 0);
  EXPECT_TRUE(exit.messages.empty());
  EXPECT_EQ(rows("SELECT s.ipname, d.name, f.name, f.date FROM file f JOIN site s USING (site) "
                 "JOIN directory d ON d.directory = f.directory ORDER BY f.name"),
            (std::vector<std::string>{"ftp.cica.example|util|4acalc.zip|1992-12-13",
                                      "ftp.cica.example|util|5in1.zip|1991-05-13"}));

  // The folder is named after the host, and the run below is given no answers: the site is taken
  // from this name.
  const fs::path cd = dir.path() / "cd" / "ftp.walnut.example";
  fs::create_directories(cd / "win3" / "util");
  fs::create_directories(cd / "win3" / "empty");
  test::writeFile((cd / "win3" / "util" / "00_INDEX.TXT").string(), "4acalc.zip      921213  Calculator Utility\n");
  test::writeFile((cd / "readme.txt").string(), "hello\n");
  EXPECT_EQ(run({(dir.path() / "cd").string()}).code, 0);
  // The archive is known only from its listing line, which gives no size, so it shows as a dash.
  // readme.txt was found on disk with its 6 bytes, in the site's top directory, whose name is
  // empty. The listing file itself gets no row.
  EXPECT_EQ(rows("SELECT d.name, f.name, ifnull(f.size, '-') FROM file f JOIN site s USING (site) "
                 "JOIN directory d ON d.directory = f.directory WHERE s.ipname = 'ftp.walnut.example' ORDER BY f.name"),
            (std::vector<std::string>{"util|4acalc.zip|-", "|readme.txt|6"}));
  // A folder without files still gets its directory row.
  EXPECT_EQ(rows("SELECT count(*) FROM directory WHERE name = 'empty'"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace foliot
