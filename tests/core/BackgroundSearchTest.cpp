// The search as the user types, read off the window's thread: what it shows against what a
// reading on the window's thread shows, a new term over the last one's reading, and catalogues
// whose index is behind or that change while the matches are read.

#include "core/Workspace.h"
#include "core/browse/FileListUpdate.h"
#include "core/catalogue/SearchIndex.h"
#include "core/filelist/BackgroundSearch.h"
#include "core/filelist/FileSearch.h"
#include "core/search/SearchSource.h"
#include "tests/support/CallQueue.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

using Keys = std::vector<Key>;
using test::CallQueue;

Keys keysIn(const DataSource& data) {
  Keys keys;
  for (std::int64_t row = 0; row < data.rowCount(); ++row) keys.push_back(*data.keyAt(row));
  return keys;
}

class BackgroundSearchTest : public ::testing::Test {
 protected:
  BackgroundSearchTest() {
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    ws.catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
    ws.attachDataSources();
    ws.fileListMode = 10;
    // More matches than a first screen for the common words, a few for the rare ones.
    SQLite::Transaction transaction(db());
    db().exec(
        "INSERT INTO site (site, ipname) VALUES (1, 'host'); "
        "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub')");
    SQLite::Statement insert(db(),
                             "INSERT INTO file (directory, site, name, date, dsc, userdsc, deleted, retrieve, new) "
                             "VALUES (1, 1, ?1, ?2, ?3, ?4, 0, ?5, ?6)");
    const char* const words[] = {"Windows utility", "editor viewer", "Visual Basic", "zip tools",
                                 "compression archive"};
    for (int i = 0; i < 600; ++i) {
      insert.bind(1, "F" + std::to_string(1000 + (i * 37) % 600) + (i % 3 ? ".ZIP" : ".TXT"));
      insert.bind(2, "199" + std::to_string(i % 10) + "-0" + std::to_string(1 + i % 9) + "-15");
      insert.bind(3, std::string(words[i % 5]) + (i % 7 ? "" : " and editor"));
      insert.bind(4, i % 11 ? std::string() : std::string("own words"));
      insert.bind(5, i % 2 ? -1 : 0);
      insert.bind(6, i % 4 ? 0 : -1);
      insert.exec();
      insert.reset();
    }
    transaction.commit();
    catchUpSearchIndex(db());
  }

  SQLite::Database& db() { return ws.catalogue->db(); }
  // What the list shows once a reading on the window's thread has read every match.
  Keys readHere(const std::string& term) {
    DataSource data("here");
    data.attach(&db());
    data.setRecordSource(searchSource(term, ws.fileListMode % 10));
    data.refresh();
    return keysIn(data);
  }

  test::TempDir dir;
  Workspace ws;
  CallQueue calls;
  BackgroundSearch search{ws, [this](std::function<void()> call) { calls.post(std::move(call)); }};
};

TEST_F(BackgroundSearchTest, ShowsTheFirstScreenThenWhatTheWindowsThreadReads) {
  // One word, two words, short, a piece of a name, and found nowhere, in three orders.
  const char* const terms[] = {"zip", "Windows", "editor viewer", "ed", "a", "F10", "no such words"};
  for (int mode : {10, 11, 12}) {
    for (const char* term : terms) {
      SCOPED_TRACE(std::string("'") + term + "', mode " + std::to_string(mode));
      ws.fileListMode = mode;
      const Keys whole = readHere(term);
      const std::string found = std::to_string(whole.size()) + (whole.size() == 1 ? " file" : " files") + " found";
      search.search(term);
      ASSERT_TRUE(search.waiting());
      ASSERT_TRUE(calls.runUntil([&] { return !search.waiting(); }));
      EXPECT_EQ(keysIn(ws.data.filesList),
                Keys(whole.begin(), whole.begin() + std::min<std::size_t>(whole.size(), 40)));
      EXPECT_EQ(ws.texts.filesGridCaption, "Searching...");
      ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
      EXPECT_EQ(keysIn(ws.data.filesList), whole);
      EXPECT_EQ(keysIn(ws.data.file), whole);
      EXPECT_EQ(ws.texts.searchTerm, term);
      EXPECT_EQ(ws.texts.filesCaption, std::string("Showing ALL FILES with \"") + term + "\"");
      EXPECT_EQ(ws.texts.filesGridCaption, found);
    }
  }
  EXPECT_GT(readHere("zip").size(), 40u);
}

TEST_F(BackgroundSearchTest, TheFileChosenOnTheFirstScreenStaysCurrentWhenEveryMatchIsShown) {
  search.search("zip");
  ASSERT_TRUE(calls.runUntil([&] { return !search.waiting(); }));
  ws.data.filesList.setCurrentRow(5);
  const Key chosen = *ws.data.filesList.currentKey();
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  EXPECT_GT(ws.data.filesList.rowCount(), 40);
  EXPECT_EQ(ws.data.filesList.currentKey(), chosen);
  EXPECT_EQ(ws.data.file.currentKey(), chosen);
}

TEST_F(BackgroundSearchTest, ANewTermOverTheLastOnesReadingShowsOnlyTheNewOnes) {
  // The last term's first screen is on its way to the window's thread when the next term comes.
  search.search("zip");
  ASSERT_TRUE(calls.waitFor(1));
  search.search("editor");
  const Keys editor = readHere("editor");
  ASSERT_TRUE(calls.runUntil([&] { return !search.waiting(); }));
  EXPECT_EQ(keysIn(ws.data.filesList), Keys(editor.begin(), editor.begin() + 40));
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  calls.drain();
  EXPECT_EQ(keysIn(ws.data.filesList), editor);
  EXPECT_EQ(ws.texts.searchTerm, "editor");
  // And while it is being read: terms typed one at once after another.
  for (const char* term : {"W", "Wi", "Win", "Wind", "Windows u"}) search.search(term);
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  calls.drain();
  EXPECT_EQ(keysIn(ws.data.filesList), readHere("Windows u"));
  EXPECT_EQ(ws.texts.searchTerm, "Windows u");
  // The empty term ends the search at once; what was on its way is dropped.
  search.search("zip");
  ASSERT_TRUE(calls.waitFor(1));
  search.search("");
  calls.drain();
  EXPECT_TRUE(search.finished());
  EXPECT_EQ(ws.texts.searchTerm, "");
  EXPECT_EQ(ws.data.filesList.rowCount(), 600);
}

TEST_F(BackgroundSearchTest, FindsFilesTheIndexHasNotCaughtUpWith) {
  // New files above the mark, edited files, and a catch-up another connection has not committed.
  db().exec(
      "INSERT INTO file (directory, site, name, dsc, deleted, retrieve, new) VALUES (1, 1, 'NEW.ZIP', 'fresh quokka', 0, 0, 0)");
  db().exec("UPDATE file SET userdsc = 'quokka notes' WHERE file = 7");
  db().exec("UPDATE file SET dsc = 'plain' WHERE file = 11");
  ASSERT_GT(searchIndexBacklog(db()), 0);
  SQLite::Database other(dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
  SQLite::Transaction catchingUp(other);
  catchUpSearchIndex(other);
  for (const char* term : {"quokka", "fresh", "Visual", "plain", "zip tools"}) {
    SCOPED_TRACE(term);
    search.search(term);
    ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
    EXPECT_EQ(keysIn(ws.data.filesList), readHere(term));
  }
  search.search("quokka");
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  EXPECT_EQ(keysIn(ws.data.filesList), (Keys{7, 601}));
}

TEST_F(BackgroundSearchTest, AChangeWhileTheMatchesAreReadIsShown) {
  search.search("quokka");
  ASSERT_TRUE(calls.waitFor(1));
  db().exec("UPDATE file SET dsc = 'a quokka' WHERE file = 3");
  ASSERT_TRUE(calls.runUntil([&] { return search.finished(); }));
  EXPECT_EQ(keysIn(ws.data.filesList), Keys{3});
  EXPECT_EQ(ws.texts.filesGridCaption, "1 file found");
}

TEST_F(BackgroundSearchTest, InsideAnOpenTransactionTheSearchReadsOnTheWindowsThread) {
  // The reader's own connection cannot see this file yet; the list must.
  SQLite::Transaction importing(db());
  db().exec(
      "INSERT INTO file (directory, site, name, dsc, deleted, retrieve, new) VALUES (1, 1, 'NEW.ZIP', 'quokka', 0, 0, 0)");
  search.search("quokka");
  EXPECT_TRUE(search.finished());
  EXPECT_EQ(keysIn(ws.data.filesList), Keys{601});
  EXPECT_EQ(ws.texts.filesGridCaption, "1 file found");
}

TEST_F(BackgroundSearchTest, AChangeOfListWhileTheMatchesAreReadEndsTheSearch) {
  search.search("zip");
  ASSERT_TRUE(calls.waitFor(1));
  ws.fileListMode = 11;
  updateFileList(ws);
  const Keys listed = keysIn(ws.data.filesList);
  calls.drain();
  EXPECT_EQ(keysIn(ws.data.filesList), listed);
  EXPECT_EQ(ws.texts.searchTerm, "");
  EXPECT_EQ(ws.texts.filesCaption, "Showing ALL FILES");
  EXPECT_FALSE(search.waiting());
}

}  // namespace
}  // namespace foliot
