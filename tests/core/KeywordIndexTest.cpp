/*
 * Tests how keywords are matched against the text of files and how the links between keywords and
 * files are built, kept and shown. The first group runs the matcher on plain strings, without a
 * catalogue, and checks it against a simple search word by word. The second group builds a small
 * catalogue for each test, loads the keyword list, runs a refresh or an edit, and then reads the
 * link table and the window's texts. A refresh of one keyword works on the selected row, so those
 * tests load the list and select an entry first. Several tests plant links that no file justifies,
 * to tell links that were rebuilt from links that were left alone.
 */
#include "core/Workspace.h"
#include "core/keywords/CaseFold.h"
#include "core/keywords/KeywordIndex.h"
#include "core/keywords/WordMatcher.h"
#include "core/mainwindow/MainWindowData.h"
#include "core/ports/WorkProgress.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sys/resource.h>

namespace foliot {
namespace {

// The accented cases fix the limits of the folding. É (U+00C9) and é (U+00E9) are 0x20 apart, but
// so are × (U+00D7) and ÷ (U+00F7), which must stay different. ÿ (U+00FF) and Ÿ (U+0178) do not
// follow that distance and differ in their first UTF-8 byte too. An empty word matches nothing,
// although a plain substring search would find it everywhere.
TEST(KeywordMatch, LetterCaseIsIgnoredInAnyOfTheFourColumns) {
  struct Case {
    const char* word;
    const char* name;
    const char* dsc;
    const char* userdsc;
    const char* notes;
    bool matches;
  };
  const Case cases[] = {
      {"ftp", "FTPtools.zip", "", "", "", true},
      {"ftp", "x.zip", "", "", "sent via Ftp", true},
      {"FTP", "x.zip", "a tool", "", "", false},
      {"via", "", "", "arrived VIA mail", "", true},
      {"ab", "a", "b", "", "", false},                                     // never across two columns
      {"caf\xc3\xa9", "", "CAF\xc3\x89 menu", "", "", true},               // é and É
      {"\xc5\x93uvre", "", "", "\xc5\x92UVRE compl\xc3\xa8te", "", true},  // œ and Œ
      {"\xc3\xbf", "", "", "", "\xc5\xb8", true},                          // ÿ and Ÿ
      {"\xc3\x97", "", "\xc3\xb7", "", "", false},                         // × and ÷ are no letters
      {"", "anything", "", "", "", false},
      {"x", "", "", "", "", false},
  };
  // The expected value comes second, and the streamed text names the word and its columns, since a
  // failure would otherwise show only two booleans.
  for (const Case& c : cases) {
    EXPECT_EQ(wordOccursIn(c.word, c.name, c.dsc, c.userdsc, c.notes), c.matches)
        << c.word << " in " << c.name << c.dsc << c.userdsc << c.notes;
  }
}

TEST(KeywordMatch, OnePassFindsTheSameWordsAsOneSearchPerWord) {
  // Words that overlap, nest and repeat, over random texts of a small alphabet; with every
  // state's row full, and with full rows for only the root or the first few states, as a
  // matcher of very long words has.
  const std::vector<std::string> words = {"ab", "b", "abc", "bca", "ab", "cab", "aaa", "A", "Bc", "cc", "abcabcab"};
  for (const std::size_t denseSlots : {WordMatcher::kMostDenseSlots, std::size_t{1}, std::size_t{16}}) {
    SCOPED_TRACE(denseSlots);
    // One matcher serves all 2,000 rounds, so a match that left state behind would show up as a
    // wrong result in a later round.
    WordMatcher matcher(words, denseSlots);
    // Seeded afresh for each setting, so that all three see the same texts and a failure can be
    // repeated.
    std::mt19937 random(1234);
    const char alphabet[] = "abcABC ";
    for (int round = 0; round < 2000; ++round) {
      std::vector<std::string> texts(4);
      for (auto& t : texts) {
        const int length = static_cast<int>(random() % 12);
        // The array holds seven characters and a closing NUL; the remainder by 7 keeps the NUL
        // out. The space is in no word, so it breaks up matches.
        for (int i = 0; i < length; ++i) t += alphabet[random() % 7];
      }
      std::set<std::size_t> found;
      // A word may be reported once in a call, however often and in however many texts it occurs;
      // a second report makes the insert fail. The result is the word's position in the list, so
      // the two "ab" are separate words: the text "abc" gives 0, 1, 2, 4, 7 and 8.
      matcher.match({texts[0], texts[1], texts[2], texts[3]},
                    [&](std::size_t w) { EXPECT_TRUE(found.insert(w).second); });
      for (std::size_t w = 0; w < words.size(); ++w) {
        const bool expected = wordOccursIn(words[w], texts[0], texts[1], texts[2], texts[3]);
        const std::string folded = caseFolded(words[w]);
        bool naive = false;
        // Folds and searches each text on its own, so a match can't run from one text into the
        // next. This is the independent answer that both wordOccursIn and the matcher are held to.
        for (const auto& t : texts) naive = naive || caseFolded(t).find(folded) != std::string::npos;
        ASSERT_EQ(naive, expected);
        ASSERT_EQ(found.count(w) == 1, naive)
            << words[w] << " in [" << texts[0] << "|" << texts[1] << "|" << texts[2] << "|" << texts[3] << "]";
      }
    }
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Reads the process's virtual size from Linux's status file, which gives it in kB: a line with
// 20480 kB returns 20,971,520 bytes. The 7 skips "VmSize:", and stoul passes over the blanks
// before the number and stops at the unit. Returns 0 when there is no such line.
std::size_t addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}

// 0 when a matcher of the word (and a part of it) finds the word with 256 MB of address space to spare.
int matchInLittleSpace(const std::string& word) {
  // The limit is an absolute size, so what the process already uses is added first. The word
  // itself exists by then and doesn't count against the 256 MB.
  const rlim_t limit = addressSpaceInUse() + 256 * 1024 * 1024;
  const rlimit space{limit, limit};
  // This holds for the whole process from here on, so the function has to run in a child process
  // that ends with it.
  setrlimit(RLIMIT_AS, &space);
  bool found = false;
  try {
    // The second word lies inside the first, so the matcher has to follow a long word and a nested
    // one at the same time.
    WordMatcher matcher({word, word.substr(1000, 500)});
    // The "x" in front makes the long word start at the second byte of the text. Finding the
    // nested word alone is not enough: just word 0 sets the result.
    matcher.match({"x" + word}, [&](std::size_t w) { found = found || w == 0; });
  } catch (const std::bad_alloc&) {
    // Running out of space has an exit code of its own, apart from 1 for a word that was not
    // found.
    return 2;
  }
  return found ? 0 : 1;
}
#endif

// By the figures given below, one full table would take 728 MB, far over the 256 MB to spare, so a
// matcher that built it would end in bad_alloc and exit code 2.
TEST(KeywordMatch, MemoryGrowsWithTheWordsLengthNotWithTheLettersTheyUse) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves address space of its own";
#else
  // A word of 2 MB over 90 different bytes: a full row for each of its states would take
  // 2M x 91 x 4 bytes, twice while it is built.
  std::mt19937 random(7);
  std::string word;
  for (int i = 0; i < 2 * 1024 * 1024; ++i) word += static_cast<char>(33 + random() % 90);
  // EXPECT_EXIT runs the statement in a child process, which keeps the lowered limit away from the
  // other tests. _Exit ends the child at once with the result as its exit code, without running
  // exit handlers.
  EXPECT_EXIT(std::_Exit(matchInLittleSpace(word)), ::testing::ExitedWithCode(0), "");
#endif
}

// Stands in for the window's gauge and keeps what a refresh reported. The maximum and value are
// taken over only while the gauge is visible, so the call that hides it at the end doesn't wipe
// the figures the tests read afterwards; -1 means it was never shown.
class RecordingProgress : public WorkProgress {
 public:
  void setGauge(bool visible, std::int64_t maximum, std::int64_t value) override {
    if (visible) {
      lastMaximum = maximum;
      lastValue = value;
      ++updates;
    }
    shown = visible;
  }
  void yieldToWindowSystem() override { ++yields; }
  bool shown = false;
  std::int64_t lastMaximum = -1, lastValue = -1;
  int updates = 0, yields = 0;
};

// Gives each test a fresh catalogue whose rows cover the cases that matter. "ftp" is in the name
// of file 1, the notes of file 2 and all four columns of file 3; "tools" is twice in file 1; file
// 5 has no text at all. Entry 4 has no word, and the keys don't follow word order, so sorting by
// one can't pass for sorting by the other.
class KeywordIndexTest : public ::testing::Test {
 protected:
  KeywordIndexTest() {
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    ws.catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
    ws.attachDataSources();
    connectDataSources(ws);
    db().exec(R"sql(
      INSERT INTO site (site, ipname) VALUES (1, 'host1'), (2, 'host2');
      INSERT INTO directory (directory, site, above, name, dsc) VALUES (1, 1, 0, 'pub', 'Public'), (2, 2, 0, 'other', 'Other');
      INSERT INTO file (file, directory, site, name, dsc, userdsc, notes) VALUES
        (1, 1, 1, 'FTPtools.zip', 'tools', NULL, NULL),
        (2, 1, 1, 'x.zip', 'misc', NULL, 'sent via Ftp'),
        (3, 1, 1, 'ftp.txt', 'all about ftp', 'ftp', 'ftp'),
        (4, 2, 2, 'zmodem.zip', 'serial transfer', NULL, NULL),
        (5, 2, 2, NULL, NULL, NULL, NULL);
      INSERT INTO "Index" (entry, word) VALUES (1, 'zmodem'), (2, 'ftp'), (3, 'tools'), (4, NULL);
    )sql");
    ws.navigation = {1, 1, 0, 0};
  }
  SQLite::Database& db() { return ws.catalogue->db(); }
  // Each row reads "entry|file". The query sorts them, so a comparison doesn't depend on the order
  // in which the links were written.
  std::vector<std::string> links() {
    return test::queryRows(db(), "SELECT \"Index\", File FROM IndexLink ORDER BY \"Index\", File");
  }

  // Declared before ws so that it is destroyed after it: the catalogue in ws is gone before the
  // directory that holds its file.
  test::TempDir dir;
  Workspace ws;
  RecordingProgress progress;
};

// SQLite sorts NULL before any text, which puts the entry without a word first. With the last
// entry gone, both fields must be hidden again.
TEST_F(KeywordIndexTest, ListInWordOrderWithTheFieldsShownOnlyWithEntries) {
  loadKeywordList(ws.data, ws.window());
  std::vector<std::string> words;
  for (std::int64_t i = 0; i < ws.data.index.rowCount(); ++i)
    words.push_back(ws.data.index.value(i, "word").value_or("(none)"));
  EXPECT_EQ(words, (std::vector<std::string>{"(none)", "ftp", "tools", "zmodem"}));
  EXPECT_TRUE(ws.texts.wordFieldVisible);
  EXPECT_TRUE(ws.texts.matchesVisible);
  db().exec("DELETE FROM \"Index\"");
  loadKeywordList(ws.data, ws.window());
  EXPECT_FALSE(ws.texts.wordFieldVisible);
  EXPECT_FALSE(ws.texts.matchesVisible);
}

TEST_F(KeywordIndexTest, RefreshAllLinksEveryWordOnceAFileAndDropsStaleLinks) {
  // Three kinds of stale link: an entry that doesn't exist (99), a file that doesn't exist (77),
  // and an entry that has no word (4).
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (99, 1), (2, 77), (4, 1)");
  loadKeywordList(ws.data, ws.window());
  refreshAllKeywords(ws, progress);
  // File 3 holds "ftp" in four columns and file 1 holds "tools" in two, yet each pair gets one
  // link.
  EXPECT_EQ(links(), (std::vector<std::string>{"1|4", "2|1", "2|2", "2|3", "3|1"}));
  EXPECT_EQ(progress.lastMaximum, 5 * 3) << "files x words that have a word";
  EXPECT_EQ(progress.lastValue, 15);
  EXPECT_FALSE(progress.shown) << "the gauge hides at the end";
  EXPECT_GE(progress.yields, 5);
  EXPECT_EQ(ws.texts.status, " Ready.");
}

TEST_F(KeywordIndexTest, RefreshAllShowsTheWordsInWordOrder) {
  std::vector<std::string> statuses;
  const auto listening = ws.textsSignal.connect([&] {
    // The signal can come with the status unchanged, so repeats in a row are dropped and the list
    // holds only the changes.
    if (statuses.empty() || statuses.back() != ws.texts.status) statuses.push_back(ws.texts.status);
  });
  loadKeywordList(ws.data, ws.window());
  refreshAllKeywords(ws, progress);
  std::vector<std::string> searching;
  for (const auto& s : statuses) {
    if (s.starts_with(" Searching")) searching.push_back(s);
  }
  EXPECT_EQ(searching, (std::vector<std::string>{" Searching for word [ftp]", " Searching for word [tools]",
                                                 " Searching for word [zmodem]"}));
  EXPECT_EQ(statuses.back(), " Ready.");
  // Nothing may come between the last word and " Ready.", so the two final places are checked as
  // well as the filtered list.
  EXPECT_EQ(statuses[statuses.size() - 2], " Searching for word [zmodem]");
}

TEST_F(KeywordIndexTest, RefreshRebuildsOnlyTheSelectedEntry) {
  // The links to file 99 are stale but belong to other entries, so they must survive. The link
  // from entry 2 to file 5 must go, because that file has no text.
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (1, 99), (3, 99), (2, 5)");
  loadKeywordList(ws.data, ws.window());
  ASSERT_TRUE(ws.data.index.findKey(2));
  refreshKeyword(ws, progress);
  EXPECT_EQ(links(), (std::vector<std::string>{"1|99", "2|1", "2|2", "2|3", "3|99"}));
  // Five files times the one word searched for.
  EXPECT_EQ(progress.lastMaximum, 5);
  EXPECT_EQ(ws.data.matches.rowCount(), 3) << "the matches of the refreshed entry";
  EXPECT_EQ(ws.texts.status, " Ready.");
}

TEST_F(KeywordIndexTest, DecidedOpenCases) {
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (4, 1), (2, 3)");
  loadKeywordList(ws.data, ws.window());
  // An entry without a word keeps no links.
  ASSERT_TRUE(ws.data.index.findKey(4));
  // The link 4|1 goes because this entry is the one rebuilt; 2|3 belongs to another entry and is
  // not touched.
  refreshKeyword(ws, progress);
  EXPECT_EQ(links(), std::vector<std::string>{"2|3"});
  // No selected entry, or no file at all: the links stay.
  db().exec("DELETE FROM \"Index\"");
  loadKeywordList(ws.data, ws.window());
  // The list is empty now, so there is no current row to refresh, and even a link whose entry is
  // gone stays.
  refreshKeyword(ws, progress);
  EXPECT_EQ(links(), std::vector<std::string>{"2|3"});
  EXPECT_EQ(ws.texts.status, " Ready.");
  db().exec("INSERT INTO \"Index\" (entry, word) VALUES (2, 'ftp'); DELETE FROM file;");
  loadKeywordList(ws.data, ws.window());
  // Here an entry is selected but there are no files to search: the refresh leaves its link
  // instead of clearing it.
  refreshKeyword(ws, progress);
  EXPECT_EQ(links(), std::vector<std::string>{"2|3"});
  // Refresh All with no entries removes every link.
  db().exec("DELETE FROM \"Index\"");
  loadKeywordList(ws.data, ws.window());
  // Unlike the refresh of one entry, this one empties the table even though there is nothing to
  // search for.
  refreshAllKeywords(ws, progress);
  EXPECT_TRUE(links().empty());
  EXPECT_EQ(ws.texts.status, " Ready.");
  // Del, Mark and Go to match on empty lists do nothing.
  deleteKeywordEntry(ws.catalogue->db(), ws.data, ws.window());
  markMatch(ws.handle(), ws.data, ws.window());
  goToMatch(ws);
  EXPECT_EQ(ws.navigation.currentDirectory, 1);
}

// A refresh that fails (here a full disk, as SQLite reports it) hides its gauge and gives the
// status line back, and its transaction leaves the links as they were.
TEST_F(KeywordIndexTest, FailedRefreshEndsLikeAFinishedOne) {
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (2, 77)");
  // Created after the planted link, which it would otherwise refuse too. RAISE(ABORT) undoes just
  // the failing statement, so the old link's return depends on the refresh rolling back its whole
  // transaction.
  db().exec(
      "CREATE TRIGGER full BEFORE INSERT ON IndexLink "
      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  loadKeywordList(ws.data, ws.window());
  ASSERT_TRUE(ws.data.index.findKey(2));
  // Both refreshes have the same signature, so one loop covers them. Entry 2 is selected
  // beforehand because the first needs a current row with matches; without an insert the trigger
  // would not fire.
  for (const auto refresh : {&refreshKeyword, &refreshAllKeywords}) {
    // Set anew in each round, so that each refresh has an outcome to clear.
    ws.texts.outcome = "Purged 3 deleted files";
    EXPECT_THROW(refresh(ws, progress), SQLite::Exception);
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(ws.texts.status, " Ready.");
    EXPECT_EQ(ws.texts.outcome, "") << "the last action's outcome is not this one's";
    EXPECT_EQ(links(), std::vector<std::string>{"2|77"});
  }
}

TEST_F(KeywordIndexTest, NewSaveAndDelete) {
  loadKeywordList(ws.data, ws.window());
  newKeywordEntry(ws.catalogue->db(), ws.data, ws.window());
  // The new entry is the selected one; its key is kept to find it again after sorting moves its
  // row.
  const Key created = *ws.data.index.currentKey();
  EXPECT_EQ(test::queryRows(db(), "SELECT new, word IS NULL FROM \"Index\" WHERE entry = " + std::to_string(created)),
            std::vector<std::string>{"-1|1"});
  ws.data.index.setField("word", "aardvark");
  saveKeywordWord(ws.data, ws.window());
  EXPECT_EQ(ws.data.index.currentKey(), created) << "still selected after the list is sorted again";
  // Row 0 is entry 4, whose word is NULL; "aardvark" sorts ahead of "ftp", "tools" and "zmodem".
  EXPECT_EQ(ws.data.index.currentRow(), 1) << "after the entry without a word";
  EXPECT_EQ(test::queryText(db(), "SELECT word FROM \"Index\" WHERE entry = " + std::to_string(created)), "aardvark");
  // An edited word may be empty or a duplicate: it is stored as typed.
  ws.data.index.setField("word", "ftp");
  saveKeywordWord(ws.data, ws.window());
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM \"Index\" WHERE word = 'ftp'"), 2);

  refreshAllKeywords(ws, progress);
  ASSERT_TRUE(ws.data.index.findKey(2));
  std::vector<std::string> statuses;
  // Connected after the refresh and the selection, so the first status recorded comes from the
  // deletion.
  const auto listening = ws.textsSignal.connect([&] { statuses.push_back(ws.texts.status); });
  deleteKeywordEntry(ws.catalogue->db(), ws.data, ws.window());
  EXPECT_EQ(statuses.front(), " Delete index entry [ftp]");
  EXPECT_EQ(ws.texts.status, " Ready.");
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 2"), 0);
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM \"Index\" WHERE entry = 2"), 0);
  // Row 0 is again the entry without a word, not the neighbour of the deleted one.
  EXPECT_EQ(ws.data.index.currentRow(), 0) << "the first entry in word order";
}

TEST_F(KeywordIndexTest, MarkAndGoToAMatchInAnotherSite) {
  loadKeywordList(ws.data, ws.window());
  refreshAllKeywords(ws, progress);
  ASSERT_TRUE(ws.data.index.findKey(1));  // zmodem: file 4 in site 2
  // The matches have followed the selection: nothing here loads them by hand.
  ASSERT_EQ(ws.data.matches.rowCount(), 1);
  markMatch(ws.handle(), ws.data, ws.window());
  EXPECT_EQ(ws.texts.outcome, "1 file marked for retrieval");
  markMatch(ws.handle(), ws.data, ws.window());
  EXPECT_EQ(ws.texts.outcome, "1 file marked for retrieval") << "a file marked again counts once";
  EXPECT_EQ(test::queryInt(db(), "SELECT retrieve FROM file WHERE file = 4"), -1);
  // Loading the keyword list doesn't fill the list of sites, and the jump has to select site 2 in
  // it.
  ws.data.site.setRecordSource(makeRecordSource("site", {"site", "ipname"}, "", ""));
  ws.data.site.refresh();
  goToMatch(ws);
  EXPECT_EQ(ws.navigation.currentSite, 2);
  EXPECT_EQ(ws.navigation.currentDirectory, 2);
  EXPECT_EQ(ws.data.site.currentKey(), 2);
  EXPECT_EQ(ws.data.filesList.currentKey(), 4);
  // The caption shows the directory's description, "Other", and not its name, "other".
  EXPECT_EQ(ws.texts.dirCaption, "Dir: Other");
}

// The file is deleted behind the links' back, so entry 2 keeps three links while only two lead to
// a file. The matches must leave out the one that leads nowhere.
TEST_F(KeywordIndexTest, PurgedFilesShowNoMatches) {
  loadKeywordList(ws.data, ws.window());
  refreshAllKeywords(ws, progress);
  db().exec("DELETE FROM file WHERE file = 2");
  ASSERT_TRUE(ws.data.index.findKey(2));
  loadMatches(ws.data);
  EXPECT_EQ(ws.data.matches.rowCount(), 2);
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 2"), 3) << "until the next refresh";
}

TEST_F(KeywordIndexTest, ManyLinksArriveWholeAndInFileOrder) {
  // More links than one batch of writes holds, and a count that leaves a rest.
  db().exec(
      "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
      "INSERT INTO file (file, directory, site, name, dsc) SELECT i, 1, 1, 'f' || i || '.zip', "
      "CASE WHEN i % 3 = 0 THEN 'an FTP client' ELSE 'tools for ftp' END FROM n");
  loadKeywordList(ws.data, ws.window());
  refreshAllKeywords(ws, progress);
  // Files 100 to 400 are 301, and each holds "ftp" in some letter case; files 1, 2 and 3 add three
  // more.
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 2"), 3 + 301);
  // Of the 301 files, the 100 whose number divides by 3 (102 to 399) don't have "tools"; with file
  // 1 that makes 202.
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 3"), 1 + 301 - 100);
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM (SELECT DISTINCT \"Index\", File FROM IndexLink)"),
            test::queryInt(db(), "SELECT count(*) FROM IndexLink"))
      << "one link a file and word";
  // Links of one word come in file order, as the matches list them.
  EXPECT_EQ(test::queryInt(db(),
                           "SELECT count(*) FROM IndexLink a JOIN IndexLink b ON a.\"Index\" = b.\"Index\" "
                           "AND a.rowid < b.rowid AND a.File > b.File"),
            0);
}

TEST_F(KeywordIndexTest, FailureInTheMiddleOfManyLinksKeepsNoneOfThem) {
  db().exec(
      "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO file (file, directory, site, name) SELECT i, 1, 1, 'ftp' || i FROM n");
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (2, 5)");
  // In file order, 133 links of "ftp" come before file 230 (files 1 to 3 and 100 to 229), so the
  // failure strikes with many links already due. The planted link 2|5 fits no text, so finding it
  // alone afterwards shows that both the removal and the new links were undone.
  db().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON IndexLink WHEN NEW.File = 230 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  loadKeywordList(ws.data, ws.window());
  EXPECT_THROW(refreshAllKeywords(ws, progress), SQLite::Exception);
  EXPECT_EQ(links(), std::vector<std::string>{"2|5"});
}

TEST_F(KeywordIndexTest, RefreshThatFailsLeavesTheLinksAsTheyWere) {
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (2, 5)");
  db().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON IndexLink WHEN NEW.File = 3 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  loadKeywordList(ws.data, ws.window());
  EXPECT_THROW(refreshAllKeywords(ws, progress), SQLite::Exception);
  EXPECT_EQ(links(), std::vector<std::string>{"2|5"});
}

TEST_F(KeywordIndexTest, WordTooLongForAKeywordIsRefusedAndLeftOutOfTheRefreshes) {
  const std::string longest(kMostKeywordCharacters, 'f');
  // 1,001 characters, of two bytes each: characters are counted, not bytes.
  std::string tooLong = "ftp";
  // The loop runs from 3 to 1,000 inclusive, adding 998 letters to the first three: 1,001
  // characters in 1,999 bytes.
  for (std::size_t i = tooLong.size(); i <= kMostKeywordCharacters; ++i) tooLong += "\xc3\xa9";
  SQLite::Statement insert(db(), "INSERT INTO \"Index\" (entry, word) VALUES (?, ?)");
  // Entry 5 is one character over the limit and entry 6 exactly at it, both put straight into the
  // table, past the check made on saving.
  for (const auto& [entry, word] : {std::pair<int, std::string>{5, tooLong}, {6, "ftp" + longest.substr(3)}}) {
    insert.bind(1, entry);
    insert.bind(2, word);
    insert.exec();
    insert.reset();
  }
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (5, 1)");
  loadKeywordList(ws.data, ws.window());

  const auto told = refreshAllKeywords(ws, progress);
  ASSERT_TRUE(told.has_value());
  EXPECT_NE(told->find("A keyword entry was left out of the refresh: a keyword may have at most 1,000 characters."),
            std::string::npos)
      << *told;
  EXPECT_NE(told->find("(1,001 characters)"), std::string::npos) << *told;
  // Being left out means having no links: the one planted for entry 5 is removed, not kept.
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 5"), 0);
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 2"), 3)
      << "the other words are refreshed";

  ASSERT_TRUE(ws.data.index.findKey(5));
  // Planted again, since the full refresh has just removed it, to see the refresh of one entry do
  // the same.
  db().exec("INSERT INTO IndexLink (\"Index\", File) VALUES (5, 1)");
  EXPECT_TRUE(refreshKeyword(ws, progress).has_value());
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM IndexLink WHERE \"Index\" = 5"), 0);
  ASSERT_TRUE(ws.data.index.findKey(6));
  EXPECT_FALSE(refreshKeyword(ws, progress).has_value()) << "1,000 characters make a keyword";

  // Typed into an entry: refused, and the entry keeps the word it had.
  ASSERT_TRUE(ws.data.index.findKey(2));
  ws.data.index.setField("word", tooLong);
  const auto refused = saveKeywordWord(ws.data, ws.window());
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused,
            "A keyword may have at most 1,000 characters; this one has 1,001. Shorten it; the entry keeps its "
            "earlier word.");
  EXPECT_EQ(test::queryRows(db(), "SELECT word FROM \"Index\" WHERE entry = 2"), std::vector<std::string>{"ftp"});
  EXPECT_EQ(ws.data.index.currentKey(), std::optional<Key>(2));
  // The refusal also takes the typed word back out of the row, so the list and the table agree
  // again.
  EXPECT_EQ(ws.data.index.currentValue("word"), std::optional<std::string>("ftp"));
  ws.data.index.setField("word", longest);
  EXPECT_FALSE(saveKeywordWord(ws.data, ws.window()).has_value());
  EXPECT_EQ(test::queryRows(db(), "SELECT length(word) FROM \"Index\" WHERE entry = 2"),
            std::vector<std::string>{"1000"});
}

}  // namespace
}  // namespace foliot
