// The real foliot-cli's other commands on a catalogue the windows' import filled: search with
// its orders, limits and formats (hostile names too), ls, the retrieve marks and their export,
// purge, compact, check, and the catalogue it finds without being told.

#include "core/Workspace.h"
#include "core/catalogue/Schema.h"
#include "core/exports/Exports.h"
#include "tests/e2e/CliRunner.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

class CliCommandsTest : public ::testing::Test, protected test::CliFolder {
 protected:
  void SetUp() override {
    // The windows' import: the terminal reads what they wrote.
    ASSERT_EQ(run({FOLIOT_SAMPLE}).code, 0);
    ASSERT_EQ(run({test::fixture("example-index.txt")}).code, 0);
  }
  std::vector<std::string> lines(const std::vector<std::string>& args) {
    const CliResult result = runCli(args);
    EXPECT_EQ(result.code, 0) << result.err;
    return result.outLines();
  }
};

TEST_F(CliCommandsTest, SearchFindsWhatTheSearchFieldFindsInTheAskedOrder) {
  const std::string util = "ftp.cica.example/pub/win3/util/";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{
           // Name, description and both cases of a letter.
           {{"search", "SCREEN"},
            {util + "clock3.zip  1994-07-01  A clock in the corner of the screen",
             util + "fonts.zip  1994-06-15  TrueType fonts for the screen and the printer"}},
           // A term of three letters or more goes through the index; a shorter one does not.
           {{"search", "re", "--order", "date", "--limit", "3"},
            // Files of one date come newest first, as the windows list them.
            {util + "README.1ST  1994-09-10  Read this first", "host1/pub/win3/NOTES.TXT  1994-09-01  Release notes",
             util + "NOTES.TXT  1994-09-01  Release notes"}},
           {{"search", "release", "--site", "host1"}, {"host1/pub/win3/NOTES.TXT  1994-09-01  Release notes"}},
           // The site's first match lies past the first screen of every site's; then fewer than asked.
           {{"search", "re", "--site", "host1", "--limit", "1"},
            {"host1/pub/win3/NOTES.TXT  1994-09-01  Release notes"}},
           {{"search", "e", "--site", "HOST1", "--limit", "5"},
            {"host1/pub/win3/NOTES.TXT  1994-09-01  Release notes", "host1/pub/win3/SETUP.EXE  1994-09-15  Installer"}},
           {{"search", "notes", "--order", "name", "--limit", "1"}, {util + "NOTES.TXT  1994-09-01  Release notes"}},
           {{"search", "100%"}, {}},
       }) {
    EXPECT_EQ(lines(c.args), c.expected) << c.args[1];
  }
  EXPECT_EQ(runCli({"search", "x", "--site", "ftp.nowhere.example"}).code, 1);
}

TEST_F(CliCommandsTest, CatalogueFromBeforeTheSearchIndexIsUpgradedThenSearched) {
  sql("DROP TRIGGER file_search_update; DROP TRIGGER file_search_delete; DROP TABLE file_search;"
      "DROP TABLE file_search_state; DROP TABLE file_search_pending; PRAGMA user_version = 1");
  EXPECT_EQ(lines({"search", "clock"}),
            std::vector<std::string>{
                "ftp.cica.example/pub/win3/util/clock3.zip  1994-07-01  A clock in the corner of the screen"});
  EXPECT_EQ(rows("PRAGMA user_version"), std::vector<std::string>{std::to_string(kSchemaVersion)});
}

TEST_F(CliCommandsTest, FormatsKeepHostileNamesWholeAndValid) {
  // A name with a quote, a comma, a line feed, a tab, a backslash, a control character and a byte
  // that is no UTF-8.
  sql("UPDATE file SET name = 'a \"q\", b' || char(10) || 'c' || char(9) || '\\' || char(1) || CAST(x'ff' AS TEXT), "
      "dsc = 'hostile <x> \"y\"' WHERE name = 'SETUP.EXE' AND dsc = 'Installer'");
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(runCli({"search", "hostile"}).out,
            "host1/pub/win3/a \"q\", b?c?\\?" + fffd + "  1994-09-15  hostile <x> \"y\"\n");
  EXPECT_EQ(runCli({"search", "hostile", "--format", "tsv"}).out,
            "host\tpath\tname\tdate\tdescription\tlocal_description\tnew\tdeleted\tretrieve\tsize\n"
            "host1\t/pub/win3\ta \"q\", b\\nc\\t\\\\\x01" +
                fffd + "\t1994-09-15\thostile <x> \"y\"\tInstaller\t1\t0\t0\t\n");
  EXPECT_EQ(runCli({"search", "hostile", "--format", "csv"}).out,
            "host,path,name,date,description,local_description,new,deleted,retrieve,size\r\n"
            "host1,/pub/win3,\"a \"\"q\"\", b\nc\t\\\x01" +
                fffd + "\",1994-09-15,\"hostile <x> \"\"y\"\"\",Installer,1,0,0,\r\n");
  EXPECT_EQ(runCli({"search", "hostile", "--format", "json"}).out,
            "[\n{\"host\": \"host1\", \"path\": \"/pub/win3\", \"name\": \"a \\\"q\\\", b\\nc\\t\\\\\\u0001" + fffd +
                "\", \"date\": \"1994-09-15\", \"description\": \"hostile <x> \\\"y\\\"\", \"local_description\": "
                "\"Installer\", \"new\": \"1\", \"deleted\": \"0\", \"retrieve\": \"0\", \"size\": \"\"}\n]\n");
  EXPECT_EQ(runCli({"search", "nothing like it", "--format", "json"}).out, "[]\n");
}

TEST_F(CliCommandsTest, LsWalksSitesDirectoriesAndFilesWithTheirFlags) {
  sql("UPDATE file SET new = 0 WHERE name <> 'NOTES.TXT'; UPDATE file SET deleted = -1 WHERE name = 'FOO.TAR.GZ';"
      "UPDATE file SET retrieve = -1 WHERE name = 'clock3.zip'");
  EXPECT_EQ(lines({"ls"}), (std::vector<std::string>{"s---  ftp.cica.example", "s---  host1"}));
  EXPECT_EQ(lines({"ls", "FTP.CICA.example"}), std::vector<std::string>{"d---  pub/"});
  // A text line's fields lose the blanks around them; the other formats keep the field as it is.
  EXPECT_EQ(lines({"ls", "ftp.cica.example/pub/win3"}),
            std::vector<std::string>{"d---  util/  09/15/94  Windows utilities"});
  EXPECT_EQ(lines({"ls", "ftp.cica.example/pub/win3/util/"}),
            (std::vector<std::string>{"---R  clock3.zip  1994-07-01  A clock in the corner of the screen",
                                      "----  fonts.zip  1994-06-15  TrueType fonts for the screen and the printer",
                                      "--D-  FOO.TAR.GZ  1994-09-12  Sources, gzipped tar archive",
                                      "-N--  NOTES.TXT  1994-09-01  Release notes",
                                      "----  README.1ST  1994-09-10  Read this first",
                                      "----  SETUP.EXE  1994-09-15  Installer for the utilities"}));
  EXPECT_EQ(runCli({"ls", "host1/pub", "--format", "csv"}).out,
            "kind,name,date,description,new,deleted,retrieve\r\ndirectory,win3,09/15/94    ,Windows files,0,0,0\r\n");
  const CliResult missing = runCli({"ls", "host1/nowhere"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "foliot-cli: the catalogue has no host1/nowhere\n");
}

TEST_F(CliCommandsTest, MarksAreExportedAsTheWindowExportsThem) {
  sql("UPDATE file SET name = 'my file#1.zip' WHERE name = 'fonts.zip'");
  const CliResult marked = runCli({"mark", "host1/pub/win3/SETUP.EXE", "ftp.cica.example/pub/win3/util/my file#1.zip",
                                   "ftp.cica.example/pub/win3/util/NOTES.TXT"});
  EXPECT_EQ(marked.code, 0) << marked.err;
  EXPECT_EQ(marked.err, "foliot-cli: 3 files marked for retrieval\n");
  EXPECT_EQ(runCli({"unmark", "ftp.cica.example/pub/win3/util/NOTES.TXT"}).code, 0);

  // One name that is not there, and nothing is changed.
  const CliResult typo = runCli({"mark", "ftp.cica.example/pub/win3/util/README.1ST", "host1/pub/win3/SETUP.EX"});
  EXPECT_EQ(typo.code, 1);
  EXPECT_EQ(typo.err, "foliot-cli: the catalogue has no file host1/pub/win3/SETUP.EX; nothing was changed\n");

  const CliResult exported = runCli({"export", "--retrieve"});
  EXPECT_EQ(exported.code, 0);
  EXPECT_EQ(exported.out, "ftp://ftp.cica.example/pub/win3/util/my%20file%231.zip\nftp://host1/pub/win3/SETUP.EXE\n");
  Workspace ws;
  ws.catalogue = std::make_unique<Catalogue>(catalogue());
  ASSERT_FALSE(exportRetrieveList(ws.catalogue->db(), ws.window(), dir.file("window.txt")));
  EXPECT_EQ(exported.out, test::readFile(dir.file("window.txt")));
}

TEST_F(CliCommandsTest, PurgeRemovesDeletedFilesOfTheNamedPlaceThenCompactAndCheck) {
  sql("UPDATE file SET deleted = -1 WHERE name IN ('NOTES.TXT', 'README.1ST')");
  const CliResult directory = runCli({"purge", "host1/pub/win3"});
  EXPECT_EQ(directory.code, 0);
  EXPECT_EQ(directory.err, "foliot-cli: Purged 1 deleted file\n");
  EXPECT_EQ(rows("SELECT s.ipname || '/' || f.name FROM file f JOIN site s USING (site) WHERE deleted <> 0"),
            (std::vector<std::string>{"ftp.cica.example/NOTES.TXT", "ftp.cica.example/README.1ST"}));
  EXPECT_EQ(runCli({"purge"}).err, "foliot-cli: Purged 2 deleted files\n");
  EXPECT_EQ(rows("SELECT count(*) FROM file"), std::vector<std::string>{"5"});
  // What is purged is gone from the search too.
  EXPECT_EQ(lines({"search", "release"}), std::vector<std::string>{});

  const CliResult compacted = runCli({"compact"});
  EXPECT_EQ(compacted.code, 0) << compacted.err;
  EXPECT_EQ(compacted.err.rfind("foliot-cli: Compacted FOLIOT.mdb: ", 0), 0u) << compacted.err;

  const CliResult check = runCli({"check"});
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.out, "catalogue: " + catalogue() + "\nintegrity: ok\nversion: " + std::to_string(kSchemaVersion) +
                           "\nsites: 2\ndirectories: 5\nfiles: 5\nnew: 5\ndeleted: 0\nretrieve: 0\n"
                           // The windows' imports ended before their search index caught up.
                           "search index behind: 5\n");
}

TEST_F(CliCommandsTest, CheckSaysADamagedCatalogueIsDamaged) {
  // Pages of the file table overwritten behind SQLite's back: the file opens, its check fails.
  sql("PRAGMA page_size");
  const auto pages = std::stoll(rows("PRAGMA page_count")[0]);
  const auto size = std::stoll(rows("PRAGMA page_size")[0]);
  const auto root = std::stoll(rows("SELECT rootpage FROM sqlite_master WHERE name = 'file_by_name'")[0]);
  ASSERT_LT(root, pages);
  std::string bytes = test::readFile(catalogue());
  for (auto i = (root - 1) * size + 8; i < root * size; ++i) bytes[static_cast<std::size_t>(i)] = '\x5a';
  test::writeFile(catalogue(), bytes);
  const CliResult check = runCli({"check"});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("integrity: damaged\nproblem: "), std::string::npos) << check.out << check.err;
}

TEST_F(CliCommandsTest, WithoutCatalogueOptionTheProgramFolderCatalogueIsUsed) {
  // A launcher link elsewhere, as the install makes one: the catalogue is the program folder's.
  fs::create_directories(dir.file("bin"));
  fs::create_symlink(cli, dir.file("bin/foliot-cli"));
  const CliResult result = runCli({"search", "setup"}, false, dir.file("bin/foliot-cli"));
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.outLines(), (std::vector<std::string>{
                                   "ftp.cica.example/pub/win3/util/SETUP.EXE  1994-09-15  Installer for the utilities",
                                   "host1/pub/win3/SETUP.EXE  1994-09-15  Installer"}));
}

// The completion as bash runs it: the words so far in, the offered words out.
TEST_F(CliCommandsTest, BashCompletionOffersCommandsOptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> words;
    std::string offered;
  };
  for (const Case& c : std::vector<Case>{{{"foliot-cli", "se"}, "search"},
                                         {{"foliot-cli", "--catalogue", "x.mdb", "search", "--o"}, "--order"},
                                         {{"foliot-cli", "search", "zip", "--format", ""}, "text tsv csv json"},
                                         {{"foliot-cli", "search", "zip", "--order", "d"}, "date description deleted"},
                                         {{"foliot-cli", "import", "--again", ""}, "no yes"},
                                         {{"foliot-cli", "export", "--r"}, "--retrieve"},
                                         {{"foliot-cli", "un"}, "unmark"}}) {
    std::string script = "source '" FOLIOT_CLI_COMPLETION "'; COMP_WORDS=(";
    for (const auto& w : c.words) script += "'" + w + "' ";
    script += "); COMP_CWORD=" + std::to_string(c.words.size() - 1) + "; _foliot_cli; echo \"${COMPREPLY[*]}\"";
    const CliResult result = runProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, c.offered + "\n") << c.words.back();
  }
}

}  // namespace
}  // namespace foliot
