// Listings other than the star index, imported as the program imports a file or a folder: where
// they go, the import dialog's part, reconciliation of a newer listing, and the editor path.

#include "core/Workspace.h"
#include "core/listings/ScriptedListingQuestion.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/Startup.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace foliot {
namespace {

namespace fs = std::filesystem;

// Name, date as yymmdd and description, with no header and no size: 921213 is stored as
// 1992-12-13, and the size stays NULL, which files() shows as "-".
const std::string kUtilBody =
    "4acalc.zip      921213  Calculator Utility\n"
    "4win110.zip     910821  A 4DOS-Like Shell for Windows (ver 1.10)\n"
    "5in1.zip        910513  Collection of Utilities for Windows\n";

// The first block has no name and stands for the listing's own folder; "./Applications:" opens the
// second. Empty has a d entry but no block of its own, and compilers is a link, so the two show
// what is made from an entry alone.
const std::string kLsLR =
    "total 3\n"
    "-rw-r--r--    1 ftp      net           882 Nov 12  1997 00Index\n"
    "drwxr-xr-x    2 ftp      net          4096 Jun  8  2012 Applications\n"
    "lrwxrwxrwx    1 root     root            9 Sep 21  2005 compilers -> Compilers\n"
    "drwxr-xr-x    2 ftp      net          4096 Apr  3  2000 Empty\n"
    "\n"
    "./Applications:\n"
    "total 2\n"
    "-rw-r--r--    1 ftp      net          1551 Nov  6  1997 4th-32e.zip\n";

// Gives each test its own temporary folder and catalogue, and runs imports through importIndex
// with scripted answers in place of dialogs. A test writes a listing, imports it, then compares
// the run's result, what was asked or shown, and the rows in the catalogue.
class ListingImportTest : public ::testing::Test {
 protected:
  ListingImportTest() {
    // The catalogue file has to exist before Catalogue opens it, and the workspace is given the
    // same path that was opened.
    test::makeCatalogue(catalogue());
    workspace.startup.cataloguePath = catalogue();
    workspace.catalogue = std::make_unique<Catalogue>(catalogue());
  }
  std::string catalogue() const { return dir.file("FOLIOT.mdb"); }

  // The question goes in by address, so a test may assign a new script to the member between two
  // imports and the next import uses it.
  ImportRun import(const std::string& path) {
    StartupPorts ports{messages, window, launcher, &question};
    return importIndex(workspace, path, ports);
  }
  // Makes the folders on the way and returns the full path. Writing to the same relative path
  // again replaces the text, which is how the tests turn a listing into a newer one.
  std::string write(const std::string& relative, const std::string& text) {
    const fs::path path = dir.path() / relative;
    fs::create_directories(path.parent_path());
    test::writeFile(path.string(), text);
    return path.string();
  }
  std::vector<std::string> rows(const std::string& sql) { return test::queryRows(workspace.catalogue->db(), sql); }
  // Every file as "site/dir/.../name|date|size|dsc|deleted|new", in path order.
  std::vector<std::string> files() {
    // Climbs from each file's directory to the top, putting one parent's name in front at each
    // step: util, then win3/util, then pub/win3/util. up.dir holds the directory still to be
    // added, so the row where it is 0 has the whole path and the shorter ones are left out. The
    // flags deleted and new are -1 when set and 0 when not.
    return rows(
        "WITH RECURSIVE up(file, dir, path) AS ("
        "  SELECT f.file, d.above, d.name FROM file f JOIN directory d ON d.directory = f.directory"
        "  UNION ALL SELECT up.file, d.above, d.name || '/' || up.path FROM up JOIN directory d ON d.directory = up.dir)"
        "SELECT s.ipname || '/' || up.path || '/' || f.name, ifnull(f.date, '-'), ifnull(f.size, '-'), f.dsc, f.deleted, f.new "
        "FROM up JOIN file f ON f.file = up.file JOIN site s ON s.site = f.site WHERE up.dir = 0 ORDER BY 1");
  }

  // Declared first and so destroyed last: the workspace lets go of its catalogue before the folder
  // that holds the file goes.
  test::TempDir dir;
  Workspace workspace;
  ScriptedMessages messages;
  ScriptedListingQuestion question;
  test::RecordingWindow window;
  test::RecordingLauncher launcher;
};

// The folder named like a host gives the site, and the folders below it give the path; "mirror"
// above it is left out. With the place known there is nothing to ask.
TEST_F(ListingImportTest, AListingInAMirrorLayoutImportsAtOnceUnderItsHostAndFolders) {
  const std::string listing = write("mirror/ftp.cica.example/pub/win3/util/00_INDEX.TXT", kUtilBody);
  EXPECT_EQ(import(listing), ImportRun::Committed);
  EXPECT_TRUE(question.asked().empty());
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(files(),
            (std::vector<std::string>{
                "ftp.cica.example/pub/win3/util/4acalc.zip|1992-12-13|-|Calculator Utility|0|-1",
                "ftp.cica.example/pub/win3/util/4win110.zip|1991-08-21|-|A 4DOS-Like Shell for Windows (ver 1.10)|0|-1",
                "ftp.cica.example/pub/win3/util/5in1.zip|1991-05-13|-|Collection of Utilities for Windows|0|-1",
            }));
}

// A newer listing of the same directory: what vanished is marked deleted, what came is new, and
// the user's own text stays; the same listing again asks first.
TEST_F(ListingImportTest, ANewerListingIsReconciledAndTheSameOneAsksFirst) {
  const std::string listing = write("ftp.cica.example/util/00_INDEX.TXT", kUtilBody);
  ASSERT_EQ(import(listing), ImportRun::Committed);
  // Stands for what a user typed, written past the import so that the next one finds it there.
  workspace.catalogue->db().exec("UPDATE file SET userdsc = 'mine', notes = 'kept' WHERE name = '4acalc.zip'");

  // Keeps 4acalc.zip with a new date and text, drops the other two and adds zzz.zip, so one import
  // shows all three outcomes.
  write("ftp.cica.example/util/00_INDEX.TXT",
        "4acalc.zip      930101  Calculator Utility 2\n"
        "zzz.zip         930102  New here\n");
  // The two writes can come too close together for their file times to differ clearly, and a
  // listing that is not newer raises the question tested below. A day's step settles it.
  fs::last_write_time(listing, fs::last_write_time(listing) + std::chrono::hours(24));
  ASSERT_EQ(import(listing), ImportRun::Committed);
  EXPECT_TRUE(messages.shown().empty());
  // A vanished file keeps its row, its old values and its new flag and gains the deleted flag. A
  // file found again loses the new flag, as 4acalc.zip does here.
  EXPECT_EQ(files(),
            (std::vector<std::string>{
                "ftp.cica.example/util/4acalc.zip|1993-01-01|-|Calculator Utility 2|0|0",
                "ftp.cica.example/util/4win110.zip|1991-08-21|-|A 4DOS-Like Shell for Windows (ver 1.10)|-1|-1",
                "ftp.cica.example/util/5in1.zip|1991-05-13|-|Collection of Utilities for Windows|-1|-1",
                "ftp.cica.example/util/zzz.zip|1993-01-02|-|New here|0|-1",
            }));
  EXPECT_EQ(rows("SELECT userdsc, notes FROM file WHERE name = '4acalc.zip'"), std::vector<std::string>{"mine|kept"});

  const auto before = files();
  // Nothing was written since the last import, so the file time is the one already imported and
  // the user is asked; answering No must leave the rows as they were.
  EXPECT_EQ(import(listing), ImportRun::RolledBack) << "No is the scripted answer";
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].title, "Index Already Updated");
  EXPECT_EQ(files(), before);
}

// A newer listing in any format is reconciled as a newer star index is: what vanished is
// marked deleted, what came is new, what stayed keeps the user's own text.
TEST_F(ListingImportTest, ANewerListingOfEveryFormatIsReconciled) {
  // One format under test. The listing member is a plain function pointer, so the lambdas below
  // can't capture anything.
  struct Case {
    const char* format;
    const char* name;  // saved as
    // The listing of the files given, in the format.
    std::string (*listing)(const std::vector<std::string>& files);
  };
  const Case cases[] = {
      {"headerless", "00_INDEX.TXT",
       [](const std::vector<std::string>& files) {
         std::string text;
         // Pads the name to 16 columns: KEPT.ZIP has 8 characters and gets 8 blanks. A name longer
         // than 16 would wrap the unsigned subtraction and make the string constructor throw; the
         // same holds for the 14 columns of the next format.
         for (const auto& f : files) text += f + std::string(16 - f.size(), ' ') + "940101  about " + f + "\n";
         return text;
       }},
      {"cd", "00-INDEX.TXT",
       [](const std::vector<std::string>& files) {
         std::string text =
             "A disc\npath: \\pub\n----------\nName             Size    Date    Description\n----------\n";
         for (const auto& f : files) text += f + std::string(14 - f.size(), ' ') + "1234  01-02-94  about " + f + "\n";
         return text;
       }},
      {"bbs", "FILES.BBS",
       [](const std::vector<std::string>& files) {
         std::string text = " ----------\n A disc\n path: \\pub\n ----------\n";
         for (const auto& f : files) text += f + "   about " + f + "\n";
         return text;
       }},
      {"descript", "DESCRIPT.ION",
       [](const std::vector<std::string>& files) {
         std::string text;
         for (const auto& f : files) text += f + " about " + f + "\n";
         return text;
       }},
      {"lslr", "ls-lR",
       [](const std::vector<std::string>& files) {
         std::string text = "total 1\n";
         // The lines stand in one block without a name, so the files belong to the folder the
         // listing was saved in.
         for (const auto& f : files) text += "-rw-r--r--    1 ftp      net   10 Jan  2  1994 " + f + "\n";
         return text;
       }},
      {"simtel", "INDEX.IDX",
       [](const std::vector<std::string>& files) {
         std::string text;
         // Text fields are quoted and numbers are not, and the directory is given in angle
         // brackets on each line instead of once in a header.
         for (const auto& f : files) text += "\"PD1:\",\"<PUB>\",\"" + f + "\",1,10,8,940102,\"about " + f + "\"\n";
         return text;
       }},
      {"names", "00Index",
       [](const std::vector<std::string>& files) {
         std::string text;
         for (const auto& f : files) text += f + " - about " + f + "\n";
         return text;
       }},
      {"html", "index.html",
       [](const std::vector<std::string>& files) {
         std::string text = "<html><head><title>Index of /pub</title></head><body><pre>\n";
         for (const auto& f : files) text += "<a href=\"" + f + "\">" + f + "</a>  02-Jan-1994 10:00  10\n";
         return text + "</pre></body></html>\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // A host for each format, such as ftp.lslr.example, keeps the formats apart in the one
    // catalogue they share, where the same file names come back in each round.
    const std::string host = std::string("ftp.") + c.format + ".example";
    const std::string listing = write(host + "/pub/" + c.name, c.listing({"KEPT.ZIP", "GONE.ZIP"}));
    ASSERT_EQ(import(listing), ImportRun::Committed);
    // Begins with AND so that it can be added to a condition already there; the query without one
    // of its own says WHERE 1 for that reason.
    const std::string ofSite = " AND site = (SELECT site FROM site WHERE ipname = '" + host + "')";
    workspace.catalogue->db().exec("UPDATE file SET userdsc = 'mine', notes = 'kept' WHERE name = 'KEPT.ZIP'" + ofSite);
    // KEPT.ZIP is in both listings, GONE.ZIP in the first alone and CAME.ZIP in the second alone.
    write(host + "/pub/" + c.name, c.listing({"KEPT.ZIP", "CAME.ZIP"}));
    fs::last_write_time(listing, fs::last_write_time(listing) + std::chrono::hours(24));
    ASSERT_EQ(import(listing), ImportRun::Committed);
    // The messages are not cleared between formats, so this covers the imports of the earlier
    // rounds too.
    EXPECT_TRUE(messages.shown().empty()) << "a newer listing asks nothing";
    EXPECT_EQ(rows("SELECT name, deleted, new FROM file WHERE 1" + ofSite + " ORDER BY name"),
              (std::vector<std::string>{"CAME.ZIP|0|-1", "GONE.ZIP|-1|-1", "KEPT.ZIP|0|0"}));
    EXPECT_EQ(rows("SELECT userdsc, notes FROM file WHERE name = 'KEPT.ZIP'" + ofSite),
              std::vector<std::string>{"mine|kept"});
  }
}

// An ls-lR names its blocks: directories, d entries that exist even when empty, links as files.
// A field the listing does not carry (ls-lR: descriptions) leaves what another listing stored.
TEST_F(ListingImportTest, AnLsLRGivesItsTreeSizesAndLinksAndKeepsOtherListingsDescriptions) {
  // Stores a description for 00Index first, since the ls-lR that follows has none to give and must
  // not blank it.
  write("ftp.taygeta.example/pub/Forth/00_INDEX.TXT", "00Index         971112  The index of this directory\n");
  ASSERT_EQ(import(dir.file("ftp.taygeta.example/pub/Forth/00_INDEX.TXT")), ImportRun::Committed);
  const std::string listing = write("ftp.taygeta.example/pub/Forth/ls-lR", kLsLR);
  ASSERT_EQ(import(listing), ImportRun::Committed);
  // 00Index takes its size of 882 from the ls-lR, keeps the text of the first listing and is no
  // longer new. The link is stored as a file whose description is its target. 4th-32e.zip, which
  // no listing describes, has an empty description.
  EXPECT_EQ(files(), (std::vector<std::string>{
                         "ftp.taygeta.example/pub/Forth/00Index|1997-11-12|882|The index of this directory|0|0",
                         "ftp.taygeta.example/pub/Forth/Applications/4th-32e.zip|1997-11-06|1551||0|-1",
                         "ftp.taygeta.example/pub/Forth/compilers|2005-09-21|9|-> Compilers|0|-1",
                     }));
  // Empty is made although no file lies in it, and compilers is missing because a link makes no
  // directory.
  EXPECT_EQ(rows("SELECT name FROM directory WHERE above = (SELECT directory FROM directory WHERE name = 'Forth') "
                 "ORDER BY name"),
            (std::vector<std::string>{"Applications", "Empty"}));
  // The import ends where the listing begins.
  EXPECT_EQ(std::to_string(workspace.navigation.currentDirectory),
            rows("SELECT directory FROM directory WHERE name = 'Forth'")[0]);
}

// An ls-lR of one directory without a block header still makes the directories it shows, and
// counts its own directory among them.
TEST_F(ListingImportTest, AListingOfOneFolderWithoutAHeaderMakesItsSubdirectories) {
  const std::string listing = write("downloads/ls-l.txt",
                                    "-rw-r--r--    1 ftp      net   10 Jun  8  2012 top.txt\n"
                                    "drwxr-xr-x    2 ftp      net  512 Jun  8  2012 sub\n");
  // "downloads" does not name a host, so the import has to ask; this is the answer it gets.
  question = ScriptedListingQuestion({{ListingChoice::Import, "ftp.example.org", "/pub"}});
  ASSERT_EQ(import(listing), ImportRun::Committed);
  ASSERT_EQ(question.asked().size(), 1u);
  // The two are /pub itself and sub.
  EXPECT_EQ(question.asked()[0].directories, 2);
  EXPECT_EQ(rows("SELECT d.name FROM directory d JOIN directory up ON up.directory = d.above WHERE up.name = 'pub'"),
            std::vector<std::string>{"sub"});
  EXPECT_EQ(files(), std::vector<std::string>{"ftp.example.org/pub/top.txt|2012-06-08|10||0|-1"});
}

// A date without a year takes its year from the listing's newest dated entry; the dialog's
// first rows show it as it will be stored.
TEST_F(ListingImportTest, TheDialogShowsDatesWithoutAYearAsTheyWillBeStored) {
  // The newest entry with a year is of 8 June 2012. 25 September 2012 would be later than that, so
  // late.txt belongs to the year before: 2011-09-25.
  const std::string listing = write("downloads/ls-lR",
                                    "-rw-r--r--    1 ftp      net   10 Sep 25 04:44 late.txt\n"
                                    "-rw-r--r--    1 ftp      net   20 Jun  8  2012 dated.txt\n");
  question = ScriptedListingQuestion({{ListingChoice::Import, "ftp.example.org", "/pub"}});
  ASSERT_EQ(import(listing), ImportRun::Committed);
  ASSERT_EQ(question.asked().size(), 1u);
  // An assertion, because the next line reads the first row and an empty preview has none.
  ASSERT_FALSE(question.asked()[0].preview.empty());
  EXPECT_EQ(question.asked()[0].preview[0].file.date, std::optional<std::string>("2011-09-25"));
  EXPECT_EQ(rows("SELECT date FROM file WHERE name = 'late.txt'"), std::vector<std::string>{"2011-09-25"});
}

// The answers are tried in turn on one catalogue and one listing. Cancel and the editor must leave
// the catalogue empty, so the import that fills it comes last.
TEST_F(ListingImportTest, AListingThatDoesNotSayWhereItGoesIsAskedAboutOnce) {
  const std::string listing = write("downloads/cica-util.txt", kUtilBody);
  struct Case {
    const char* name;
    ListingAnswer answer;
    ImportRun run;
    std::vector<std::string> files;
    // A running total, not the starts of this case: the launcher is not cleared between cases, so
    // the editor's one start is still counted after the import.
    std::size_t editorStarts;
  };
  // The folder typed with backslashes, without a leading one and with one at the end, is stored as
  // pub/win3/util and offered later as /pub/win3/util.
  const Case cases[] = {
      {"cancel", {ListingChoice::Cancel, "", ""}, ImportRun::RolledBack, {}, 0},
      {"editor", {ListingChoice::OpenInEditor, "", ""}, ImportRun::EditorStarted, {}, 1},
      {"import",
       {ListingChoice::Import, "ftp.cica.example", "pub\\win3\\util\\"},
       ImportRun::Committed,
       {"ftp.cica.example/pub/win3/util/4acalc.zip", "ftp.cica.example/pub/win3/util/4win110.zip",
        "ftp.cica.example/pub/win3/util/5in1.zip"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new question object forgets what was asked before, so the size of 1 below counts this
    // case's questions alone.
    question = ScriptedListingQuestion({c.answer});
    EXPECT_EQ(import(listing), c.run);
    ASSERT_EQ(question.asked().size(), 1u);
    const ListingQuestionText& asked = question.asked()[0];
    EXPECT_EQ(asked.formatName, "index without a header");
    EXPECT_EQ(asked.site, "downloads") << "the folder's name is the best guess";
    EXPECT_EQ(asked.files, 3);
    ASSERT_EQ(asked.preview.size(), 3u);
    EXPECT_EQ(asked.preview[0].file.name, "4acalc.zip");
    std::vector<std::string> names;
    // Cuts each row at its first bar, which leaves the site and path without the values.
    for (const std::string& row : files()) names.push_back(row.substr(0, row.find('|')));
    EXPECT_EQ(names, c.files);
    EXPECT_EQ(launcher.starts.size(), c.editorStarts);
  }
  // The answers are offered again next time.
  question = ScriptedListingQuestion();
  import(write("downloads/other.txt", kUtilBody));
  ASSERT_EQ(question.asked().size(), 1u);
  // The import's answer alone is remembered; the empty site and folder of the cancelled and editor
  // cases are not offered.
  EXPECT_EQ(question.asked()[0].lastSites, std::vector<std::string>{"ftp.cica.example"});
  EXPECT_EQ(question.asked()[0].lastTops, std::vector<std::string>{"/pub/win3/util"});
}

// Prose and a list of uploads are no listing: they go to the editor and nothing is written.
TEST_F(ListingImportTest, ProseStaysWithTheEditor) {
  std::vector<std::string> texts = {test::readFile(test::fixture("not-an-index.txt")),
                                    test::readFile(test::fixture("last-100-uploads.txt"))};
  // A further text that is used where the real listings are at hand; without them the test runs on
  // the two fixtures.
  if (const auto real = test::realListings()) texts.push_back(test::readFile((*real / "README.md").string()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    // Cleared for each text, so that exactly one editor start can be expected every time.
    launcher.starts.clear();
    EXPECT_EQ(import(write("prose/text" + std::to_string(i), texts[i])), ImportRun::EditorStarted);
    EXPECT_TRUE(question.asked().empty());
    EXPECT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"0"});
  }
}

// A CD or mirror folder is one import: every directory from its best listing, or from its real
// files where it has none; a link back up the tree is skipped and said so; Abort undoes it all.
TEST_F(ListingImportTest, AFolderIsOneImportOfEveryDirectory) {
  write("cd/ftp.walnut.example/win3/access/FILES.BBS",
        "\n ----------\n CICA MS Windows CDROM\n path: \\win3\\access \n ----------\n"
        "ACC_KB.ZIP   Microsoft Access MSKB Help file\nACCESSV.ZIP  .dbf file of add-ons\n");
  // A second listing in the same folder, which must lose to FILES.BBS. It lacks ACCESSV.ZIP, so
  // finding that file below shows which of the two was read.
  write("cd/ftp.walnut.example/win3/access/DESCRIPT.ION", "ACC_KB.ZIP Not the preferred listing\n");
  write("cd/ftp.walnut.example/win3/util/00_INDEX.TXT", "4acalc.zip      921213  Calculator Utility\n");
  // Near to a listing's name but not one: its text must not turn up among the files.
  write("cd/ftp.walnut.example/win3/util/00_INDEX.TXT.bak", "not a listing name\n");
  // The pub folder has no listing, so this file itself is recorded, with its real size: "hello"
  // and a line feed make 6 bytes.
  write("cd/ftp.walnut.example/pub/readme.txt", "hello\n");
  fs::create_directories(dir.path() / "cd/ftp.walnut.example/empty");
  // Points from pub/loop back to the host folder that contains it. Following it would go round for
  // ever.
  fs::create_directory_symlink(dir.path() / "cd/ftp.walnut.example", dir.path() / "cd/ftp.walnut.example/pub/loop");

  window.abortAfterYields = -1;
  EXPECT_EQ(import(dir.file("cd")), ImportRun::Committed);
  EXPECT_TRUE(question.asked().empty()) << "the host folder names the site";
  std::vector<std::string> names;
  // Cuts at the second bar, which keeps the path and the date.
  for (const std::string& row : files()) names.push_back(row.substr(0, row.find('|', row.find('|') + 1)));
  // The date of readme.txt is not fixed by the test, so it is read back from the catalogue.
  // ACCESSV.ZIP comes before ACC_KB.ZIP because the order goes by bytes, where E is lower than the
  // underscore.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "ftp.walnut.example/pub/readme.txt|" + rows("SELECT date FROM file WHERE name = 'readme.txt'")[0],
                "ftp.walnut.example/win3/access/ACCESSV.ZIP|-",
                "ftp.walnut.example/win3/access/ACC_KB.ZIP|-",
                "ftp.walnut.example/win3/util/4acalc.zip|1992-12-13",
            }));
  EXPECT_EQ(rows("SELECT size FROM file WHERE name = 'readme.txt'"), std::vector<std::string>{"6"});
  // The one row is for "empty", which is kept though it holds nothing; the skipped link gets none.
  EXPECT_EQ(rows("SELECT count(*) FROM directory WHERE name IN ('empty', 'loop')"), std::vector<std::string>{"1"});
  EXPECT_EQ(rows("SELECT count(*) FROM site"), std::vector<std::string>{"1"});
  bool saidSkipped = false;
  // The note may be in any of the statuses shown during the import, so all of them are searched.
  for (const std::string& status : window.statuses)
    saidSkipped |= status.find("1 folder was skipped") != std::string::npos;
  EXPECT_TRUE(saidSkipped);

  // Abort in the middle keeps nothing of a second, newer import.
  write("cd/ftp.walnut.example/win3/util/00_INDEX.TXT", "zzz.zip         930101  Newer\n");
  // Makes this listing newer than the one already imported, so that the second run has a change to
  // write and then to undo.
  fs::last_write_time(
      dir.file("cd/ftp.walnut.example/win3/util/00_INDEX.TXT"),
      fs::last_write_time(dir.file("cd/ftp.walnut.example/win3/util/00_INDEX.TXT")) + std::chrono::hours(1));
  const auto before = files();
  // The window's count of yields runs on from the first import, so the limit is set from where it
  // stands now: the abort comes three yields into the second run. The import must yield at least
  // that often for this to test anything.
  window.abortAfterYields = window.yields + 3;
  // The window raises the same flag that the workspace carries, as an Abort button pressed during
  // the import would.
  window.abortFlag = &workspace.startup.flags.abort;
  EXPECT_EQ(import(dir.file("cd")), ImportRun::RolledBack);
  EXPECT_EQ(files(), before);
}

}  // namespace
}  // namespace foliot
