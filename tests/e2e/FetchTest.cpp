// The real foliot fetching from servers the test starts on 127.0.0.1: the marked files of an FTP
// site and of a site with an HTTP mirror, failures of every kind, a resume after a kill, and a
// listing imported from its address.

#include "tests/e2e/FetchServers.h"
#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace foliot::test {
namespace {

namespace fs = std::filesystem;

// The same seed gives the same bytes on every run and platform, since the standard fixes the
// sequence of mt19937. Unlike a repeated letter, random bytes also show a piece that is missing,
// doubled or out of place.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Makes the folders above the file first, so a test can lay out the served tree, or a file already
// downloaded, in one call.
void put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  writeFile(file.string(), bytes);
}

// Each test fills a served tree and a catalogue, starts the real program with its clicks and
// answers in environment variables, and watches it from outside through the catalogue, the message
// log and the files. The run is ended with endRun before the results are checked, so nothing is
// still being written then.
class FetchTest : public ::testing::Test {
 protected:
  FetchTest() {
    // The catalogue has to be installed before SQL can run on it. The rows added next use the id
    // 100, clear of the small ids the tests insert, but they do count in queries over whole
    // tables.
    program.install("foliot");
    // A catalogue with something to show: the main window opens at once.
    program.sql(
        "INSERT INTO site (site, ipname) VALUES (100, 'other.example');"
        "INSERT INTO directory (directory, site, above, name) VALUES (100, 100, 0, 'pub');"
        "INSERT INTO file (file, directory, site, name) VALUES (100, 100, 100, 'other.txt')");
    fs::create_directories(root());
    fs::create_directories(home());
  }

  fs::path root() const { return work.path() / "served"; }
  fs::path home() const { return work.path() / "home"; }
  // Not created by the fixture, unlike the other two folders: the program has to make it when a
  // test has put nothing there. It lies under the work folder, as the served tree and the home do,
  // so one walk over that folder sees them all.
  fs::path downloads() const { return work.path() / "downloads"; }

  pid_t start(const std::vector<std::string>& env) {
    Launch launch = program.launch({});
    // The remembered folder goes to a settings file of the test's own.
    launch.env.push_back("HOME=" + home().string());
    // Qt looks here before it falls back to .config under HOME, so both variables have to lead to
    // the same place for the settings file to be found where the tests read it.
    launch.env.push_back("XDG_CONFIG_HOME=" + (home() / ".config").string());
    launch.env.insert(launch.env.end(), env.begin(), env.end());
    return program.startAs(launch);
  }
  // Clicks the retrieval and answers its question beforehand: all marked files, into the downloads
  // folder. Variables given by the test are added after these two.
  pid_t startRetrieval(const std::vector<std::string>& env = {}) {
    std::vector<std::string> all{"FOLIOT_CLICK=RetrieveMarked", "FOLIOT_RETRIEVE_ANSWER=all " + downloads().string()};
    all.insert(all.end(), env.begin(), env.end());
    return start(all);
  }

  // Opens the catalogue anew for each call, read-only, while the program may be writing to it. The
  // waits look for a count of 0 or 1, so the -1 of a busy moment only makes them ask again.
  std::int64_t query(const std::string& sql) {
    try {
      SQLite::Database db(program.catalogue());
      return queryInt(db, sql);
    } catch (const SQLite::Exception&) {
      return -1;  // busy for a moment while foliot commits
    }
  }
  // Reads the messages afresh on each call, so it can be polled while the program runs. The text
  // must lie within one line of them.
  bool messageSays(const std::string& text) {
    for (const std::string& line : program.messages()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Ends the run as a logout would, and expects it to end well.
  void endRun(pid_t pid) {
    // Waiting for the exit also means that the settings and the catalogue are in their final state
    // when the test goes on to read them.
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(30)), 0);
  }

  TempDir work;
  ProgramFolder program;
};

TEST_F(FetchTest, MarkedFilesOfAnFtpSiteAndAnHttpMirrorArriveLaidOutAsAMirror) {
  const std::string big = randomBytes(300000, 7);
  put(root() / "pub" / "a.txt", "alpha\n");
  put(root() / "pub" / "sub dir" / "b.bin", big);
  put(root() / "pub" / "unmarked.txt", "not me\n");
  put(root() / "mirror" / "pub" / "c.txt", "gamma\n");
  put(root() / "mirror" / "pub" / "there.txt", "fresh\n");
  FetchServer ftp(FetchServer::Kind::Ftp, root(), work.path());
  FetchServer http(FetchServer::Kind::Http, root(), work.path());
  // The port is part of the site's name, since an FTP site without a mirror is fetched from the
  // name itself. The same text names its folder under the downloads.
  const std::string ftpHost = "127.0.0.1:" + ftp.port();
  // Already there with its listed size: left as it is, and not asked for.
  put(downloads() / "www.example.org" / "pub" / "there.txt", "stale\n");
  program.sql(
      "INSERT INTO site (site, ipname) VALUES (1, '" + ftpHost +
      "');"
      "INSERT INTO site (site, ipname, mirror) VALUES (2, 'www.example.org', '" +
      http.address("/mirror/") +
      "');"
      "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub'), (2, 1, 1, 'sub dir'), (3, 2, 0, 'pub');"
      "INSERT INTO file (file, directory, site, name, size, retrieve) VALUES"
      " (1, 1, 1, 'a.txt', 6, -1), (2, 2, 1, 'b.bin', 300000, -1), (3, 1, 1, 'unmarked.txt', 7, 0),"
      " (4, 3, 2, 'c.txt', NULL, -1), (5, 3, 2, 'there.txt', 6, -1)");
  const pid_t pid = startRetrieval();
  Running running{pid};
  // Four files start out marked: 1, 2, 4 and 5. A file that fails keeps its mark, so the count
  // reaches 0 only if all four are dealt with.
  ASSERT_TRUE(
      waitUntil([&] { return query("SELECT count(*) FROM file WHERE retrieve = -1") == 0; }, std::chrono::seconds(60)));
  endRun(pid);

  EXPECT_EQ(readFile((downloads() / ftpHost / "pub" / "a.txt").string()), "alpha\n");
  EXPECT_EQ(readFile((downloads() / ftpHost / "pub" / "sub dir" / "b.bin").string()), big);
  EXPECT_EQ(readFile((downloads() / "www.example.org" / "pub" / "c.txt").string()), "gamma\n");
  // "stale" and "fresh" have the same length, so only the content can tell that the old copy was
  // kept.
  EXPECT_EQ(readFile((downloads() / "www.example.org" / "pub" / "there.txt").string()), "stale\n");
  EXPECT_FALSE(fs::exists(downloads() / ftpHost / "pub" / "unmarked.txt"));
  // The exact list also rules out a partial file left beside the finished one.
  EXPECT_EQ(folderEntries(downloads() / ftpHost / "pub"), (std::vector<std::string>{"a.txt", "sub dir"}));
  EXPECT_EQ(http.log().find("there.txt"), std::string::npos);
  // Each fetched file has its date; the unmarked one has none and keeps its state.
  EXPECT_EQ(program.rows("SELECT file, retrieve, retrieved IS NOT NULL FROM file ORDER BY file"),
            (std::vector<std::string>{"1|0|1", "2|0|1", "3|0|0", "4|0|1", "5|0|1", "100|0|0"}));
  EXPECT_FALSE(messageSays("could not be fetched"));
  // The folder is remembered for the next time.
  EXPECT_NE(readFile((home() / ".config" / "foliot" / "foliot.conf").string()).find(downloads().string()),
            std::string::npos);
}

TEST_F(FetchTest, FailuresKeepTheirMarksAndAreNamedWithTheirReasons) {
  put(root() / "pub" / "ok.txt", "fine\n");
  put(root() / "pub" / "big.bin", randomBytes(1 << 20, 3));
  FetchServer http(FetchServer::Kind::Http, root(), work.path());
  // One file can succeed and five must fail, each in its own way: 2 is not served, 3 has a name
  // that climbs, 4 lies in a directory called "..", 5 is redirected to a file address and 6 stops
  // coming. Sites 1 and 2 use the same address, so the hostile files fail for their names and not
  // for their server.
  program.sql(
      "INSERT INTO site (site, ipname, mirror) VALUES"
      " (1, 'good.example', '" +
      http.address("/") + "'), (2, 'hostile.example', '" + http.address("/") +
      "'),"
      " (3, 'redirect.example', '" +
      http.address("/to-file/") +
      "'),"
      " (4, 'stall.example', '" +
      http.address("/stall/") +
      "');"
      "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub'), (2, 2, 0, 'pub'),"
      " (3, 2, 0, '..'), (4, 3, 0, 'pub'), (5, 4, 0, 'pub');"
      "INSERT INTO file (file, directory, site, name, size, retrieve) VALUES"
      " (1, 1, 1, 'ok.txt', 5, -1), (2, 1, 1, 'missing.txt', 10, -1), (3, 2, 2, '../../escape.txt', 5, -1),"
      " (4, 3, 2, 'ok.txt', 5, -1), (5, 4, 3, 'ok.txt', 5, -1), (6, 5, 4, 'big.bin', 1048576, -1)");
  // The stalled file is given up after two seconds here, well within the wait below.
  const pid_t pid = startRetrieval({"FOLIOT_FETCH_STALL_SECONDS=2"});
  Running running{pid};
  // The wait is for the message and not for the marks, because five of the six marks stay and
  // their count never comes down to 0.
  ASSERT_TRUE(waitUntil([&] { return messageSays("could not be fetched"); }, std::chrono::seconds(60)));
  endRun(pid);

  EXPECT_TRUE(messageSays("5 of 6 files could not be fetched:"));
  EXPECT_TRUE(messageSays("missing.txt: the server answered 404"));
  EXPECT_TRUE(messageSays("hostile.example/pub/../../escape.txt: its name or path would lead out of the folder"));
  EXPECT_TRUE(messageSays("hostile.example/../ok.txt: its path climbs out of its directory"));
  EXPECT_TRUE(messageSays("to-file/pub/ok.txt: "));
  EXPECT_TRUE(messageSays("stall/pub/big.bin: Operation too slow"));
  EXPECT_EQ(program.rows("SELECT file FROM file WHERE retrieve = -1 ORDER BY file"),
            (std::vector<std::string>{"2", "3", "4", "5", "6"}));
  EXPECT_EQ(readFile((downloads() / "good.example" / "pub" / "ok.txt").string()), "fine\n");
  // Nothing was asked for the hostile names, nor written outside the folder.
  EXPECT_EQ(http.log().find("escape"), std::string::npos);
  // The walk covers the whole work folder and not just the downloads of the hostile site: from
  // hostile.example/pub, the name ../../escape.txt would land in the downloads folder itself, two
  // levels up.
  for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
    EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos) << entry.path();
  }
  // The redirect to file:// was not followed; the 404 leaves no empty partial file.
  EXPECT_EQ(folderEntries(downloads() / "redirect.example" / "pub"), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(downloads() / "good.example" / "pub" / "missing.txt.part"));
  // The stalled file keeps what came, for the next run, and is not taken for whole.
  EXPECT_FALSE(fs::exists(downloads() / "stall.example" / "pub" / "big.bin"));
  // Half of the 1,048,576 bytes, 524,288, came before the stall, and the partial file must hold
  // exactly those.
  EXPECT_EQ(fs::file_size(downloads() / "stall.example" / "pub" / "big.bin.part"), (1u << 20) / 2);
}

TEST_F(FetchTest, AFetchKilledHalfWayResumesFromItsPartialFile) {
  // Eight MiB over the slow path leave time to kill the run between the first MiB and the end.
  const std::string big = randomBytes(8 << 20, 11);
  put(root() / "pub" / "big.bin", big);
  FetchServer http(FetchServer::Kind::Http, root(), work.path());
  program.sql("INSERT INTO site (site, ipname, mirror) VALUES (1, 'slow.example', '" + http.address("/slow/") +
              "');"
              "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub');"
              "INSERT INTO file (file, directory, site, name, size, retrieve) VALUES (1, 1, 1, 'big.bin', " +
              std::to_string(big.size()) + ", -1)");
  const fs::path target = downloads() / "slow.example" / "pub" / "big.bin";
  const fs::path part = downloads() / "slow.example" / "pub" / "big.bin.part";
  {
    const pid_t pid = startRetrieval();
    Running running{pid};
    // Until the partial file exists, file_size returns the largest possible number, which would
    // pass the comparison; the error code keeps that from counting as a MiB received.
    ASSERT_TRUE(waitUntil(
        [&] {
          std::error_code error;
          return fs::file_size(part, error) >= (1u << 20) && !error;
        },
        std::chrono::seconds(60)));
    // SIGKILL cannot be caught, so the program gets no chance to save or tidy up: what is resumed
    // later is only what it had already written. The wait makes sure it is gone before the partial
    // file is measured and a second run starts.
    kill(pid, SIGKILL);
    waitForExit(pid);
  }
  // A file cut short must not stand under its final name, where it could be taken for a whole one.
  ASSERT_FALSE(fs::exists(target));
  const auto kept = fs::file_size(part);
  ASSERT_LT(kept, big.size());
  EXPECT_EQ(query("SELECT retrieve FROM file"), -1);

  // The second run takes the same file over the plain path, without the slow one. The update
  // touches the fixture's site as well, which does not matter because its file is not marked.
  program.sql("UPDATE site SET mirror = '" + http.address("/") + "'");
  const pid_t pid = startRetrieval();
  Running running{pid};
  ASSERT_TRUE(
      waitUntil([&] { return query("SELECT count(*) FROM file WHERE retrieve = -1") == 0; }, std::chrono::seconds(60)));
  endRun(pid);
  // Since the bytes are random, a gap or an overlap where the two runs meet would show. Comparing
  // inside EXPECT_TRUE keeps a failure from printing 8 MiB twice.
  EXPECT_TRUE(readFile(target.string()) == big);
  EXPECT_FALSE(fs::exists(part));
  // The second run asked for the rest only.
  EXPECT_NE(http.log().find("/pub/big.bin\tbytes="), std::string::npos) << http.log();
  EXPECT_EQ(http.log().find("/pub/big.bin\tbytes=0-"), std::string::npos) << http.log();
}

TEST_F(FetchTest, AListingFetchedFromItsAddressGoesToItsHostAndPathWithoutAQuestion) {
  // The listing knows only its own root and msdos. The directories pub and simtel have to come
  // from the address, whose last part, ls-lR, is the listing's own name.
  put(root() / "pub" / "simtel" / "ls-lR",
      ".:\ntotal 2\ndrwxr-xr-x   2 ftp  ftp   512 Jan 10  1995 msdos\n\n"
      "./msdos:\ntotal 10\n-rw-r--r--   1 ftp  ftp  12345 Jan 10  1995 pkz204g.exe\n");
  FetchServer http(FetchServer::Kind::Http, root(), work.path());
  // A question would be answered Cancel: an import shows there was none.
  const pid_t pid = start({"FOLIOT_CLICK=ImportAddress", "FOLIOT_IMPORT_ADDRESS=" + http.address("/pub/simtel/ls-lR")});
  Running running{pid};
  ASSERT_TRUE(waitUntil([&] { return query("SELECT count(*) FROM file WHERE name = 'pkz204g.exe'") == 1; },
                        std::chrono::seconds(60)));
  endRun(pid);
  // The new site is named by the host alone, without the port, and stands beside the fixture's
  // site.
  EXPECT_EQ(program.rows("SELECT ipname FROM site ORDER BY site"),
            (std::vector<std::string>{"other.example", "127.0.0.1"}));
  // The joins climb from the file's directory through two parents, msdos to simtel to pub. The
  // fixture's file drops out by itself, as its directory has no parent row, so exactly one row is
  // left.
  EXPECT_EQ(program.rows("SELECT s.ipname, g.name, p.name, d.name, f.size FROM file f JOIN site s ON s.site = f.site "
                         "JOIN directory d ON d.directory = f.directory JOIN directory p ON p.directory = d.above "
                         "JOIN directory g ON g.directory = p.above"),
            std::vector<std::string>{"127.0.0.1|pub|simtel|msdos|12345"})
      << ::testing::PrintToString(program.rows("SELECT directory, site, above, name FROM directory"));
}

TEST_F(FetchTest, AWebServersDirectoryPageIsImportedIntoItsDirectory) {
  // The page is served for the address of its directory. It lists a way up, a subdirectory without
  // a size and one file, and only the file may become a row in the file table.
  put(root() / "pub" / "simtel" / "index.html",
      "<html>\n<head><title>Index of /pub/simtel/</title></head>\n<body>\n"
      "<h1>Index of /pub/simtel/</h1><hr><pre><a href=\"../\">../</a>\n"
      "<a href=\"msdos/\">msdos/</a>                                             05-Jan-2023 10:00                   -\n"
      "<a href=\"pkz204g.exe\">pkz204g.exe</a>                                   05-Jan-2023 10:00              202574\n"
      "</pre><hr></body>\n</html>\n");
  FetchServer http(FetchServer::Kind::Http, root(), work.path());
  // The address ends in a slash, so its whole path names the directory, where the listing's
  // address in the test before ended in a file name.
  const pid_t pid = start({"FOLIOT_CLICK=ImportAddress", "FOLIOT_IMPORT_ADDRESS=" + http.address("/pub/simtel/")});
  Running running{pid};
  ASSERT_TRUE(waitUntil([&] { return query("SELECT count(*) FROM file WHERE name = 'pkz204g.exe'") == 1; },
                        std::chrono::seconds(60)));
  endRun(pid);
  // The file belongs directly in simtel, so one parent is enough to reach pub. Its size is the one
  // on the page; no such file is served.
  EXPECT_EQ(program.rows("SELECT s.ipname, p.name, d.name, f.size FROM file f JOIN site s ON s.site = f.site "
                         "JOIN directory d ON d.directory = f.directory JOIN directory p ON p.directory = d.above"),
            std::vector<std::string>{"127.0.0.1|pub|simtel|202574"})
      << ::testing::PrintToString(program.rows("SELECT directory, site, above, name FROM directory"));
}

TEST_F(FetchTest, AnAddressThatRedirectsToAFileIsNotFollowed) {
  FetchServer http(FetchServer::Kind::Http, root(), work.path());
  const std::string address = http.address("/to-file/ls-lR");
  const pid_t pid = start({"FOLIOT_CLICK=ImportAddress", "FOLIOT_IMPORT_ADDRESS=" + address});
  Running running{pid};
  // The message must repeat the address and go on to a reason, whose wording is left open.
  ASSERT_TRUE(waitUntil([&] { return messageSays("The listing could not be fetched from " + address + ": "); },
                        std::chrono::seconds(60)));
  endRun(pid);
  // Only the fixture's own site and file are there: a failed fetch must not leave even a site for
  // the address's host.
  EXPECT_EQ(query("SELECT count(*) FROM site"), 1);
  EXPECT_EQ(query("SELECT count(*) FROM file"), 1);
}

}  // namespace
}  // namespace foliot::test
