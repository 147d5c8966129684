// The real foliot-cli importing into a catalogue of its own folder, and what it refuses: files
// it cannot place, files that are no listings, a busy catalogue, bad usage; and the windows and
// the terminal taking turns on one catalogue.

#include "tests/e2e/CliRunner.h"
#include "tests/e2e/SyntheticIndex.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

// Runs the real terminal program on listings and judges it from outside: by its exit code, what it
// prints and the rows it leaves in the catalogue. In these tests 0 means done, 1 that the
// catalogue could not be used or the import was cut short, 2 bad usage, and 3 that a listing was
// skipped. Tests of a refusal take the rows or their count afterwards, since an error text alone
// does not show that nothing was written. The last test also runs the windows' program on the same
// catalogue, so both must agree on what is loaded and marked.
class CliImportTest : public ::testing::Test, protected test::CliFolder {
 protected:
  // Takes every column, in a fixed order, so that comparing two results catches a changed flag or
  // date as well as an added or lost row.
  std::string fileRows() {
    std::string all;
    for (const auto& row : rows("SELECT * FROM file ORDER BY file")) all += row + "\n";
    return all;
  }
  // A listing that names neither its site nor its directory.
  std::string descriptIon() {
    // The entries carry no dates either, which is why a file placed from this listing is listed
    // with an empty date.
    const std::string path = dir.file("DESCRIPT.ION");
    test::writeFile(path, "ACC_KB.ZIP Access help file\nACCESSV.ZIP add-ons for dbf files\n");
    return path;
  }
};

TEST_F(CliImportTest, ImportsAStarIndexOnceAndAgainOnlyWhenTold) {
  const std::string index = test::fixture("example-index.txt");
  const CliResult first = runCli({"import", index});
  EXPECT_EQ(first.code, 0) << first.err;
  // Not a terminal: one summary line, no bar.
  EXPECT_EQ(first.err, "foliot-cli: Imported example-index.txt: 1 site, 2 directories, 2 files added, 0 updated\n");
  // The columns of a row come back joined by a bar, and the order by name keeps the comparison
  // independent of the order of insertion.
  EXPECT_EQ(
      rows("SELECT s.ipname, f.name, f.date, f.dsc FROM file f JOIN site s USING (site) ORDER BY f.name"),
      (std::vector<std::string>{"host1|NOTES.TXT|1994-09-01|Release notes", "host1|SETUP.EXE|1994-09-15|Installer"}));
  // The new files are in the search index at once.
  EXPECT_EQ(rows("SELECT indexed = (SELECT max(file) FROM file) FROM file_search_state"),
            std::vector<std::string>{"1"});

  // Taken before the second import, so the comparison below shows that a skipped listing touches
  // no row, not even its new or updated flag.
  const std::string before = fileRows();
  const CliResult again = runCli({"import", index});
  EXPECT_EQ(again.code, 3);
  EXPECT_NE(again.err.find("already loaded; skipped"), std::string::npos) << again.err;
  EXPECT_EQ(fileRows(), before);
  // An explicit no ends just as leaving the option out does: skipped, with code 3.
  EXPECT_EQ(runCli({"import", "--again=no", index}).code, 3);

  const CliResult yes = runCli({"import", "--again=yes", index});
  EXPECT_EQ(yes.code, 0) << yes.err;
  // DISTINCT folds the two files into one row, so a single "0|-1" proves that both lost the new
  // flag and gained the updated one. True is stored as -1.
  EXPECT_EQ(rows("SELECT DISTINCT new, updated FROM file"), std::vector<std::string>{"0|-1"});
}

// On a terminal (script(1) gives it one) the bar is drawn over itself, then cleared for the summary.
TEST_F(CliImportTest, ProgressIsABarOnATerminal) {
  // The shell's own lookup decides: a status other than 0 means there is no such command, and the
  // test is skipped instead of failing.
  if (std::system("command -v script > /dev/null") != 0) GTEST_SKIP() << "no script(1) here";
  const std::string index = dir.file("large.txt");
  test::writeIndex(index, 100000, 3);
  // script takes the command as one shell string, hence the single quotes around each path. With
  // -e it ends with the command's own exit code, and with -q it adds no start message, which the
  // check for the very first characters depends on. The typescript goes to /dev/null. What the
  // program writes to its terminal arrives in result.out, even the summary that the other tests
  // read from result.err.
  const CliResult result =
      runProgram("/usr/bin/script",
                 {"-qec", "'" + cli + "' --catalogue '" + catalogue() + "' import '" + index + "'", "/dev/null"});
  EXPECT_EQ(result.code, 0) << result.err;
  const std::string& shown = result.out;
  // rfind with position 0 can only match at the beginning, so this says that the output starts
  // with the bar.
  EXPECT_EQ(shown.rfind("\r[", 0), 0u) << shown.substr(0, 80);
  EXPECT_NE(shown.find("] 2 directories, "), std::string::npos);
  // A carriage return followed by a bar with at least one mark in it: the bar was drawn again over
  // itself after some progress.
  EXPECT_NE(shown.find("\r[#"), std::string::npos) << "the bar never grew";
  // The carriage return goes back to the start of the line and the escape sequence erases to its
  // end, so no rest of the bar stays behind the shorter or longer summary.
  EXPECT_NE(shown.find("\r\033[Kfoliot-cli: Imported large.txt: 1 site, 2 directories, 100000 files added, 0 updated"),
            std::string::npos);
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"100000"});
}

TEST_F(CliImportTest, ListingThatNamesNoPlaceTakesSiteAndPathFromTheOptions) {
  const std::string listing = descriptIon();
  struct Case {
    std::vector<std::string> options;
    std::string says;
  };
  // Each case leaves out one or both of the options, and the message must ask for exactly what is
  // missing. With only --site given, for example, it asks for --path alone.
  for (const Case& c : std::vector<Case>{{{}, "give --site HOST and --path /DIR; skipped"},
                                         {{"--site", "ftp.x.example"}, "give --path /DIR; skipped"},
                                         {{"--path", "/pub/access"}, "give --site HOST; skipped"}}) {
    std::vector<std::string> args = {"import", listing};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult refused = runCli(args);
    EXPECT_EQ(refused.code, 3) << c.says;
    EXPECT_NE(refused.err.find("DESCRIPT.ION does not say where it goes: " + c.says), std::string::npos) << refused.err;
    EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"0"}) << c.says;
    // The site is checked as well as the files: a host given by --site must not be added when the
    // listing is then refused for want of a path.
    EXPECT_EQ(rows("SELECT count(*) FROM site"), std::vector<std::string>{"0"}) << c.says;
  }
  const CliResult placed = runCli({"import", listing, "--site", "ftp.x.example", "--path", "/pub/access"});
  EXPECT_EQ(placed.code, 0) << placed.err;
  // With no date between them, the two blanks before the date and the two after it meet, which
  // gives the four blanks after each name. The N is the flag of a new file.
  EXPECT_EQ(
      runCli({"ls", "ftp.x.example/pub/access"}).outLines(),
      (std::vector<std::string>{"-N--  ACC_KB.ZIP    Access help file", "-N--  ACCESSV.ZIP    add-ons for dbf files"}));

  // A listing that names its place keeps it: the options stand only for what it does not say.
  EXPECT_EQ(runCli({"import", test::fixture("example-index.txt"), "--site", "elsewhere", "--path", "/x"}).code, 0);
  // Neither "elsewhere" nor a third site appears, so the host named in the listing won over the
  // option.
  EXPECT_EQ(rows("SELECT ipname FROM site ORDER BY site"), (std::vector<std::string>{"ftp.x.example", "host1"}));
}

// A mirror's folder: its host folder names the site, its folders the directories; one import.
TEST_F(CliImportTest, FolderOfListingsIsOneImport) {
  const fs::path top = dir.path() / "mirror" / "ftp.walnut.example";
  fs::create_directories(top / "win3" / "util");
  fs::create_directories(top / "win3" / "access");
  // The date is written as year, month and day in two digits each: 921213 is found below as
  // 1992-12-13.
  test::writeFile((top / "win3" / "util" / "00_INDEX.TXT").string(), "4acalc.zip      921213  Calculator Utility\n");
  test::writeFile((top / "win3" / "access" / "DESCRIPT.ION").string(), "ACC_KB.ZIP Access help file\n");
  const CliResult result = runCli({"import", dir.file("mirror")});
  EXPECT_EQ(result.code, 0) << result.err;
  // Both descriptions hold an "a", so one search shows both files, each under the path made from
  // its folders below the host folder.
  EXPECT_EQ(runCli({"search", "a"}).outLines(),
            (std::vector<std::string>{"ftp.walnut.example/win3/util/4acalc.zip  1992-12-13  Calculator Utility",
                                      "ftp.walnut.example/win3/access/ACC_KB.ZIP    Access help file"}));
}

TEST_F(CliImportTest, FileThatIsNoListingIsSkippedNeverEditedAndTheRestImported) {
  // The tripled quotes store the editor's path with single quotes around it. If the import opened
  // an editor for a listing it cannot read, this one would run, and the check for editor.args at
  // the end would find its trace.
  sql("UPDATE System SET editor = '''" + recordingEditor() + "''' WHERE Active = -1");
  const std::string binary = dir.file("picture.gif");
  // The length is given because the bytes contain zeros: without it the string would end at the
  // first one, after "GIF89a".
  test::writeFile(binary, std::string("GIF89a\0\1\2\3\0\0\xff", 13));
  // A name that is no UTF-8 is said in UTF-8.
  const CliResult result =
      runCli({"import", copyFixture("not-an-index.txt", "not\xff.txt"), binary, test::fixture("example-index.txt")});
  // Two of the three files are skipped and one is imported; a single skipped file is enough for
  // code 3, even though the rest went in.
  EXPECT_EQ(result.code, 3);
  EXPECT_NE(result.err.find("not\xEF\xBF\xBD.txt: no listing FOLIOT reads; skipped"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("picture.gif: no listing FOLIOT reads; skipped"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Imported example-index.txt"), std::string::npos) << result.err;
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"2"});
  EXPECT_FALSE(fs::exists(dir.file("editor.args")));
}

TEST_F(CliImportTest, ImportThatCannotBeWrittenKeepsNothing) {
  const std::string index = dir.file("large.txt");
  test::writeIndex(index, 30000, 7);
  // Room for the output files, not for the catalogue to grow by the import.
  const auto limit = static_cast<rlim_t>(fs::file_size(catalogue()) + 64 * 1024);
  // Started through runProgram, which takes the size limit as its last argument. The failure comes
  // while writing, so the code is 1 and not the 3 of a skipped listing.
  const CliResult result = runProgram(cli, {"--catalogue", catalogue(), "import", index}, limit);
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("nothing of this import was kept"), std::string::npos) << result.err;
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"0"});
  // The failed write must also leave a sound database, not only one without the new files.
  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(CliImportTest, InterruptedImportKeepsNothingAndTheRestIsNotStarted) {
  const std::string index = dir.file("large.txt");
  test::writeIndex(index, 200000, 11);
  test::Launch launch;
  launch.argv = {cli, "--catalogue", catalogue(), "import", index, test::fixture("example-index.txt")};
  launch.outputFile = dir.file("cli.log");
  // Measured before the program starts, as the mark from which the growth of the catalogue is
  // judged.
  const auto empty = fs::file_size(catalogue());
  const pid_t pid = test::spawn(launch);
  test::Running running{pid};
  // Well inside the import's transaction: the catalogue has grown by its first files.
  const std::string journal = catalogue() + "-journal";
  // SQLite writes changed pages to the database before the commit once its cache is full, and
  // keeps the journal until the transaction ends. Growth of more than 1 MiB with the journal
  // present therefore means an import under way. The error code keeps a failed look at the size
  // from throwing; it just counts as not yet.
  ASSERT_TRUE(test::waitUntil([&] {
    std::error_code error;
    const auto size = fs::file_size(catalogue(), error);
    return !error && size > empty + 1024 * 1024 && fs::exists(journal);
  }));
  kill(pid, SIGINT);
  // An ordinary exit code shows that the program took the signal itself and ended in order, rather
  // than being ended by it.
  EXPECT_EQ(test::waitForExit(pid), 1);
  EXPECT_NE(test::readFile(dir.file("cli.log")).find("large.txt: interrupted; nothing of it was kept"),
            std::string::npos)
      << test::readFile(dir.file("cli.log"));
  // Zero covers both listings: the second one alone would have added two files.
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"0"});
  EXPECT_FALSE(fs::exists(journal));
}

TEST_F(CliImportTest, BusyCatalogueIsSaidAfterTheTimeoutAndNothingChanges) {
  ASSERT_EQ(runCli({"import", test::fixture("example-index.txt")}).code, 0);
  {
    // Another program's write, open all along.
    SQLite::Database other(catalogue(), SQLite::OPEN_READWRITE);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first change. Setting the
    // editor to itself makes a write that alters no value.
    other.exec("BEGIN IMMEDIATE; UPDATE System SET editor = editor");
    // The three commands that write, with the timeout given before the command as well as after
    // it. The 200 comes back in the message as the time waited.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--busy-timeout", "200", "mark", "host1/pub/win3/SETUP.EXE"},
             {"--busy-timeout", "200", "import", "--again=yes", test::fixture("example-index.txt")},
             {"purge", "--busy-timeout", "200"}}) {
      const CliResult busy = runCli(args);
      EXPECT_EQ(busy.code, 1) << args[2];
      EXPECT_NE(busy.err.find("the catalogue " + catalogue() +
                              " is busy: another program held its lock for more than 200 ms"),
                std::string::npos)
          << busy.err;
    }
    // Reading goes on beside the write.
    EXPECT_EQ(runCli({"search", "setup", "--busy-timeout", "200"}).code, 0);
    // Gives up the lock, so that the same mark can succeed below.
    other.exec("ROLLBACK");
  }
  // A mark that got through would have set retrieve, and a repeated import would have set updated;
  // neither did.
  EXPECT_EQ(rows("SELECT count(*) FROM file WHERE retrieve <> 0 OR updated <> 0"), std::vector<std::string>{"0"});
  EXPECT_EQ(runCli({"mark", "host1/pub/win3/SETUP.EXE"}).code, 0);
  EXPECT_EQ(rows("SELECT name FROM file WHERE retrieve = -1"), std::vector<std::string>{"SETUP.EXE"});
}

TEST_F(CliImportTest, BadUsageEndsWithCodeTwoAndChangesNothing) {
  ASSERT_EQ(runCli({"import", test::fixture("example-index.txt")}).code, 0);
  const std::string before = fileRows();
  // Among the cases are no command, an unknown one, missing or surplus arguments, values outside
  // an option's choices, and a file that does not exist. That last one is bad usage too, not a
  // skipped listing.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"search"},
                                             {"search", "zip", "--limit", "many"},
                                             {"search", "zip", "--format", "xml"},
                                             {"search", "zip", "--order", "size"},
                                             {"import"},
                                             {"import", dir.file("missing.txt")},
                                             {"import", "--again=maybe", test::fixture("example-index.txt")},
                                             {"export"},
                                             {"mark"},
                                             {"purge", "a", "b"}}) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const CliResult result = runCli(args);
    EXPECT_EQ(result.code, 2) << shown << result.err;
    EXPECT_FALSE(result.err.empty()) << shown;
  }
  EXPECT_EQ(fileRows(), before);

  // Help that was asked for is no error: it goes to the standard output and ends with 0.
  const CliResult help = runCli({"search", "--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--site", "--limit", "--order", "--format"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(runCli({"--help"}).out.find("import"), std::string::npos);
}

TEST_F(CliImportTest, CatalogueThatIsMissingOrForeignIsSaid) {
  // The false keeps the runner from naming its own catalogue, so the one in the arguments is the
  // only one.
  const CliResult missing = runCli({"--catalogue", dir.file("none.mdb"), "ls"}, false);
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "foliot-cli: there is no catalogue " + dir.file("none.mdb") + "; name one with --catalogue\n");
  // Looking for a catalogue must not create one, or a mistyped name would leave an empty file
  // behind.
  EXPECT_FALSE(fs::exists(dir.file("none.mdb")));

  test::writeFile(dir.file("notes.mdb"), "not a database at all, just some text to look at\n");
  const CliResult foreign = runCli({"--catalogue", dir.file("notes.mdb"), "check"}, false);
  EXPECT_EQ(foreign.code, 1);
  EXPECT_NE(foreign.err.find("is no catalogue FOLIOT can read"), std::string::npos) << foreign.err;
  // The foreign file keeps its text to the byte: it is refused before anything is written to it.
  EXPECT_EQ(test::readFile(dir.file("notes.mdb")), "not a database at all, just some text to look at\n");
}

// The windows and the terminal, one after the other, on the catalogue beside both programs.
TEST_F(CliImportTest, WindowsAndTerminalTakeTurnsOnOneCatalogue) {
  ASSERT_EQ(run({FOLIOT_SAMPLE}).code, 0);
  EXPECT_EQ(runCli({"search", "clock"}, false).outLines(),
            std::vector<std::string>{
                "ftp.cica.example/pub/win3/util/clock3.zip  1994-07-01  A clock in the corner of the screen"});
  // What the windows loaded the terminal knows as loaded, and the other way round.
  EXPECT_EQ(runCli({"import", FOLIOT_SAMPLE}, false).code, 3);
  ASSERT_EQ(runCli({"import", test::fixture("example-index.txt")}, false).code, 0);
  // The last argument is the answer to the question the window asks. With "no" the program still
  // ends with 0, and the recorded message holds the kind, the title and the text, parted by tabs.
  const test::Exit windows = run({test::fixture("example-index.txt")}, "no");
  EXPECT_EQ(windows.code, 0);
  EXPECT_EQ(windows.messages,
            std::vector<std::string>{
                "question\tIndex Already Updated\tYou have already loaded this index into FOLIOT.  Go ahead anyway?"});
  // Marked between the two runs of the windows, so that the import answered with "yes" has a mark
  // to preserve.
  ASSERT_EQ(runCli({"mark", "host1/pub/win3/SETUP.EXE"}, false).code, 0);
  // The windows start on the catalogue the terminal wrote, and its search finds the new files.
  EXPECT_EQ(run({test::fixture("example-index.txt")}, "yes").code, 0);
  // SETUP.EXE still has its mark after the windows loaded the listing again: a repeated import
  // updates the file's row without clearing retrieve.
  EXPECT_EQ(
      rows("SELECT name, retrieve FROM file WHERE site = (SELECT site FROM site WHERE ipname = 'host1') ORDER BY name"),
      (std::vector<std::string>{"NOTES.TXT|0", "SETUP.EXE|-1"}));
  EXPECT_EQ(
      runCli({"search", "setup"}, false).outLines(),
      (std::vector<std::string>{"ftp.cica.example/pub/win3/util/SETUP.EXE  1994-09-15  Installer for the utilities",
                                "host1/pub/win3/SETUP.EXE  1994-09-15  Installer"}));
}

}  // namespace
}  // namespace foliot
