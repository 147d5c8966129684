#include "core/catalogue/Catalogue.h"
#include "core/browse/FileListMode.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/Schema.h"
#include "core/catalogue/SearchIndex.h"
#include "core/import/ImportDriver.h"
#include "core/import/Reconciler.h"
#include "core/ports/ScriptedMessages.h"
#include "core/search/SearchSource.h"
#include "core/upgrade/CatalogueUpgrade.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace foliot {
namespace {

using Keys = std::vector<Key>;

// What a search promises, worked out without SQL: the term in one of the four columns, A-Z
// and a-z taken as the same letter, every other byte as it is; the empty term in every file.
std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct Texts {
  Field name, dsc, userdsc, notes;
};

bool holds(const Texts& t, const std::string& term) {
  if (term.empty()) return true;
  const std::string folded = asciiLower(term);
  for (const Field& f : {t.name, t.dsc, t.userdsc, t.notes}) {
    if (f && asciiLower(*f).find(folded) != std::string::npos) return true;
  }
  return false;
}

Keys keysIn(const DataSource& data) {
  Keys keys;
  for (std::int64_t row = 0; row < data.rowCount(); ++row) keys.push_back(*data.keyAt(row));
  return keys;
}

Keys keysOf(SQLite::Database& db, const RecordSource& source) {
  DataSource data("search");
  data.attach(&db);
  data.setRecordSource(source);
  data.refresh();
  return keysIn(data);
}

// The files of the all-files list in that order that hold the term.
Keys expected(SQLite::Database& db, const std::string& term, int order) {
  std::map<Key, Texts> texts;
  SQLite::Statement all(db, "SELECT file, name, dsc, userdsc, notes FROM file");
  while (all.executeStep()) {
    Texts& t = texts[all.getColumn(0).getInt64()];
    Field* fields[] = {&t.name, &t.dsc, &t.userdsc, &t.notes};
    for (int c = 0; c < 4; ++c) {
      if (!all.getColumn(c + 1).isNull()) *fields[c] = all.getColumn(c + 1).getString();
    }
  }
  Keys keys;
  for (Key key : keysOf(db, fileListSource(10 + order, 0))) {
    if (holds(texts.at(key), term)) keys.push_back(key);
  }
  return keys;
}

Keys firstOf(const Keys& keys, std::size_t rows) {
  return Keys(keys.begin(), keys.begin() + std::min(rows, keys.size()));
}

// The index holds exactly what the files hold: FTS5 checks it against `file`.
bool indexMatchesFiles(SQLite::Database& db) {
  try {
    db.exec("INSERT INTO file_search (file_search, rank) VALUES ('integrity-check', 1)");
    return true;
  } catch (const SQLite::Exception&) {
    return false;
  }
}

// Every order's list and first screen against the reference, for each term.
void expectSearchesRight(SQLite::Database& db, const std::vector<std::string>& terms, const std::string& when) {
  for (const std::string& term : terms) {
    for (int order = 0; order < 7; ++order) {
      const Keys want = expected(db, term, order);
      EXPECT_EQ(keysOf(db, searchSource(term, order)), want) << when << ": '" << term << "', order " << order;
      EXPECT_EQ(keysOf(db, searchSource(term, order, 3)), firstOf(want, 3))
          << when << ": first screen of '" << term << "', order " << order;
      // Looked up by the rarest trigrams of its words.
      EXPECT_EQ(keysOf(db, searchSource(term, order, &db)), want)
          << when << ", rarest: '" << term << "', order " << order;
      EXPECT_EQ(keysOf(db, searchSource(term, order, 3, &db)), firstOf(want, 3))
          << when << ", rarest: first screen of '" << term << "', order " << order;
    }
  }
}

struct FileRow {
  const char* name;
  const char* date;
  const char* dsc;
  const char* userdsc;
  const char* notes;
  int deleted, retrieve, isNew;
};

void insertFiles(SQLite::Database& db, const std::vector<FileRow>& rows) {
  SQLite::Statement insert(
      db,
      "INSERT INTO file (directory, site, name, date, dsc, userdsc, notes, deleted, retrieve, new) "
      "VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const FileRow& r : rows) {
    int i = 1;
    for (const char* text : {r.name, r.date, r.dsc, r.userdsc, r.notes}) {
      if (text) {
        insert.bind(i++, text);
      } else {
        insert.bind(i++);
      }
    }
    for (int flag : {r.deleted, r.retrieve, r.isNew}) insert.bind(i++, flag);
    insert.exec();
    insert.reset();
  }
}

// Names, descriptions and notes of every kind a term must find or pass over.
const std::vector<FileRow> kVariedFiles = {
    {"SETUP.EXE", "1994-09-15", "Installer for Windows", "Installer for Windows", nullptr, 0, 0, -1},
    {"setup.txt", "1994-09-01", "Read me first", "my own words", "setup notes", -1, 0, 0},
    {"100PCT.ZIP", nullptr, "100% pure", "a_b c", nullptr, 0, -1, -1},
    {"CAFE.ZIP", "1995-01-01", "Caf\xc3\xa9 menu", "", nullptr, 0, 0, 0},
    {"CAFE2.ZIP", "1995-01-02", "CAF\xc3\x89 MENU", "CAF\xc3\x89 MENU", nullptr, 0, -1, 0},
    {"NIHON.TXT", "1995-01-01", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87", nullptr, nullptr, -1,
     -1, 0},
    {"ABCXBCD.ZIP", "1993-03-03", "abcxbcd", nullptr, nullptr, 0, 0, -1},
    {"QUOTE.TXT", "1993-03-03", "say \"hi\" it's", nullptr, "back\\slash", 0, -1, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0},
    {"UPPER.DOC", "1996-06-06",
     "\xc3\x9c"
     "BER Stra\xc3\x9f"
     "e",
     nullptr, nullptr, -1, 0, -1},
    {"lower.doc", "1996-06-07", "",
     "\xc3\xbc"
     "ber alles",
     "\xc3\xbc", 0, 0, -1},
    {"a", "1990-01-01", "b", "", "", 0, 0, 0},
    {"pct100.zip", "1990-01-01", "100 percent", "100%", nullptr, 0, 0, 0},
    {"uscore.zip", "1997-07-07", "a b", "axb", nullptr, 0, -1, -1},
    {"SETUP.EXE", "1994-09-15", "Installer, second copy", "", "%_%", 0, 0, -1},
};

// Short and long, in any letter case, outside ASCII, with LIKE's and FTS5's special characters,
// across two columns, with trigrams that are there but not side by side, and found nowhere.
const std::vector<std::string> kTerms = {
    "",
    "a",
    "A",
    "zi",
    "%",
    "_",
    "\\",
    "\xc3\xa9",
    "ab",
    "setup",
    "SETUP",
    "tup.e",
    "100%",
    "0%",
    "a_b",
    "a b",
    "%_%",
    "\"hi\"",
    "it's",
    "back\\s",
    "caf\xc3\xa9",
    "CAF\xc3\x89",
    "Caf\xc3\xa9",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
    "\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae",
    "\xc3\xbc"
    "ber",
    "\xc3\x9c"
    "BER",
    "stra\xc3\x9f"
    "e",
    "abcd",
    "bcd",
    "xbc",
    "no such text",
    "menu",
    "Installer for Windows",
    "r for W",
    "r, s",
    "' OR 1=1 --",
};

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    test::makeCatalogue(path());
    open();
  }
  void open() { catalogue = std::make_unique<Catalogue>(path()); }
  std::string path() const { return dir.file("FOLIOT.mdb"); }
  SQLite::Database& db() { return catalogue->db(); }

  test::TempDir dir;
  std::unique_ptr<Catalogue> catalogue;
};

TEST_F(SearchTest, FindsWhatAScanOfEveryFileFinds) {
  insertFiles(db(), kVariedFiles);
  // Before the index has caught up the files are found as they are, and after it alike.
  EXPECT_EQ(searchIndexBacklog(db()), static_cast<std::int64_t>(kVariedFiles.size()));
  expectSearchesRight(db(), kTerms, "not indexed");
  catchUpSearchIndex(db());
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_TRUE(indexMatchesFiles(db()));
  expectSearchesRight(db(), kTerms, "indexed");
}

TEST_F(SearchTest, LetterCaseIsIgnoredForAsciiLettersOnly) {
  insertFiles(db(), kVariedFiles);
  catchUpSearchIndex(db());
  struct Case {
    const char* term;
    std::vector<const char*> names;
  };
  const Case cases[] = {
      {"sEtUp", {"SETUP.EXE", "SETUP.EXE", "setup.txt"}},
      {"caf\xc3\xa9", {"CAFE.ZIP"}},   // "Café menu", not "CAFÉ MENU"
      {"CAF\xc3\x89", {"CAFE2.ZIP"}},  // "CAFÉ MENU", not "Café menu"
      {"cAf\xc3\xa9 M", {"CAFE.ZIP"}},
      {"menu", {"CAFE.ZIP", "CAFE2.ZIP"}},
      {"\xc3\xbc"
       "ber",
       {"lower.doc"}},  // not "ÜBER"
      {"\xc3\x9c"
       "ber",
       {"UPPER.DOC"}},          // not "über"
      {"a_b", {"100PCT.ZIP"}},  // not "axb"
      {"100%", {"100PCT.ZIP", "pct100.zip"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (Key key : keysOf(db(), searchSource(c.term, 0))) {
      names.push_back(test::queryText(db(), "SELECT name FROM file WHERE file = " + std::to_string(key)));
    }
    EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end())) << c.term;
  }
}

TEST_F(SearchTest, TheTermIsBoundNeverPartOfTheStatement) {
  for (const std::string& term : {std::string("' OR 1=1 --"), std::string("abc\" OR \"x"), std::string("setup")}) {
    for (const RecordSource& source : {searchSource(term, 2), searchSource(term, 2, 40)}) {
      EXPECT_EQ(source.keysQuery.find(term), std::string::npos) << term;
      EXPECT_EQ(source.table, "file");
      EXPECT_EQ(source.keyColumn, "file");
      EXPECT_EQ(source.columns, fileListSource(12, 0).columns);
    }
  }
}

// A first screen is found one of three ways: by testing every candidate, by walking the list's
// order among the candidates, by walking it testing every file. Each must give the first rows
// of the whole list, whichever order, and whether the term's trigrams are looked up all or the
// rarest only.
TEST_F(SearchTest, FirstScreenIsTheStartOfTheWholeListForCommonAndRareTerms) {
  const int files = 30000;
  {
    SQLite::Transaction transaction(db());
    SQLite::Statement insert(db(),
                             "INSERT INTO file (directory, site, name, date, dsc, userdsc, deleted, retrieve, new) "
                             "VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < files; ++i) {
      // Names and dates in another order than the keys. Every name holds "zip" and most files
      // a common word or two (matches met soon along any order); a few hold a rare word; some
      // hold the trigrams of "mnop" and fewer those of "ghij", a share of them side by side
      // (candidates that match too sparsely for a walk, the latter too few to be worth keeping);
      // all hold the trigrams of "abcd" and some those of "pqrs tuv", seldom side by side.
      const int scrambled = (i * 7919) % files;
      insert.bind(1, "F" + std::to_string(scrambled) + ".ZIP");
      insert.bind(2, "199" + std::to_string(i % 10) + "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 7));
      std::string dsc = i % 10 < 8 ? "common utility" : "other tool";
      if (i % 3 == 0) dsc += " text editor";
      if (i % 997 == 0) dsc += " rare gem";
      dsc += i % 2000 == 0 ? " abcd" : " abcxbcd";
      if (i % 5 == 0) dsc += i % 1500 == 0 ? " pqrs tuv" : " pqr tuvqrs";
      if (i % 15 == 0 || i % 100 == 0) dsc += i % 100 == 0 ? " mnop" : " mnoxnop";
      if (i % 120 == 0 || i % 500 == 0) dsc += i % 500 == 0 ? " ghij" : " ghixhij";
      insert.bind(3, dsc);
      insert.bind(4, i % 3 == 0 ? dsc : "mine");
      insert.bind(5, i % 5 == 0 ? -1 : 0);
      insert.bind(6, i % 7 == 0 ? -1 : 0);
      insert.bind(7, i % 11 == 0 ? -1 : 0);
      insert.exec();
      insert.reset();
    }
    transaction.commit();
  }
  catchUpSearchIndex(db());
  for (const std::string term : {"common", "zip", "text editor", "mnop", "ghij", "rare gem", "abcd", "pqrs tuv",
                                 "no such thing", "co", "editor utility"}) {
    for (int order = 0; order < 7; ++order) {
      const Keys want = expected(db(), term, order);
      for (SQLite::Database* rarest : {static_cast<SQLite::Database*>(nullptr), &db()}) {
        EXPECT_EQ(keysOf(db(), searchSource(term, order, kSearchFirstScreenRows, rarest)),
                  firstOf(want, kSearchFirstScreenRows))
            << term << ", order " << order << (rarest ? ", rarest trigrams" : "");
      }
    }
  }
  EXPECT_EQ(keysOf(db(), searchSource("abcd", 0)).size(), static_cast<std::size_t>((files + 1999) / 2000));
}

// Files not in the index yet are all candidates: after a big import, before the catch-up, they
// are more than a first screen keeps, and the first screen must still reach the matches past
// those kept, though the first candidates hold none and so seem few.
TEST_F(SearchTest, FirstScreenReachesMatchesBeyondTheCandidatesItKeeps) {
  const auto addFiles = [&](int count, int needles) {
    db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
              ") INSERT INTO file (directory, site, name, date, dsc, deleted, retrieve, new) SELECT 1, 1, "
              "CASE WHEN i > " +
              std::to_string(count - needles) +
              " THEN printf('A%06d.ZIP', (i * 7) % 1000) "
              "ELSE printf('F%06d.ZIP', i) END, printf('1995-%02d-%02d', 1 + i % 12, 1 + i % 28), "
              "CASE WHEN i > " +
              std::to_string(count - needles) +
              " THEN 'a needle here' ELSE 'plain hay' END, "
              "-(i % 5 = 0), -(i % 7 = 0), -(i % 11 = 0) FROM n");
  };
  addFiles(5000, 0);
  catchUpSearchIndex(db());
  addFiles(kSearchManyCandidates + 5000, 100);
  for (int order = 0; order < 7; ++order) {
    const Keys want = expected(db(), "needle", order);
    ASSERT_EQ(want.size(), 100u);
    EXPECT_EQ(keysOf(db(), searchSource("needle", order, kSearchFirstScreenRows)),
              firstOf(want, kSearchFirstScreenRows))
        << "order " << order;
  }
}

// The rarest trigrams of "editor viewer" here are those of the rare word side by side, held by
// the same files; the three looked up share no character, so that they narrow the candidates.
TEST_F(SearchTest, TwoWordsAreLookedUpByRareTrigramsThatShareNoCharacter) {
  db().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO file (directory, site, name, dsc) SELECT 1, 1, printf('F%04d.ZIP', i), CASE "
      "WHEN i % 30 = 0 THEN 'editor viewer' WHEN i % 6 = 0 THEN 'color viewer' WHEN i % 2 = 0 THEN 'viewer tool' "
      "ELSE 'plain text' END FROM n");
  catchUpSearchIndex(db());
  const std::string term = "editor viewer";
  const std::string query = searchSource(term, 0, kSearchFirstScreenRows, &db()).parameters.at(0);
  std::vector<std::size_t> starts;
  for (std::size_t quote = query.find('"'); quote != std::string::npos; quote = query.find('"', quote + 5)) {
    const std::size_t at = term.find(query.substr(quote + 1, 3));
    ASSERT_NE(at, std::string::npos) << query;
    starts.push_back(at);
  }
  ASSERT_EQ(starts.size(), 3u) << query;
  std::sort(starts.begin(), starts.end());
  EXPECT_GE(starts[1], starts[0] + 3) << query;
  EXPECT_GE(starts[2], starts[1] + 3) << query;
  for (int order = 0; order < 7; ++order) {
    EXPECT_EQ(keysOf(db(), searchSource(term, order, kSearchFirstScreenRows, &db())),
              firstOf(expected(db(), term, order), kSearchFirstScreenRows))
        << "order " << order;
  }
}

TEST_F(SearchTest, ListsOfDifferentTermsNeverShareTheirKeys) {
  insertFiles(db(), kVariedFiles);
  catchUpSearchIndex(db());
  DataSource first("first"), second("second");
  first.attach(&db());
  second.attach(&db());
  first.setRecordSource(searchSource("setup", 0));
  first.refresh();
  second.setRecordSource(searchSource("menu", 0));
  ASSERT_EQ(second.recordSource().keysQuery, first.recordSource().keysQuery);
  second.refreshLike(first);
  EXPECT_EQ(keysIn(second), keysOf(db(), searchSource("menu", 0)));
  EXPECT_NE(keysIn(second), keysIn(first));
}

// ---- The index kept in step -------------------------------------------------------------

std::string listing(const std::string& lastUpdated, const std::string& body) {
  return "**  Index of Windows files in ~ftp/pub/win3 at host1 [10.0.0.1]  **\n**  Last Updated: " + lastUpdated +
         "  **\n\n" + body;
}

class SearchIndexTest : public SearchTest {
 protected:
  void import(const std::string& text, std::deque<bool> answers = {}) {
    test::writeFile(dir.file("index"), text);
    SQLite::Transaction transaction(db());
    ScriptedMessages messages(std::move(answers));
    ImportCounters counters;
    ImportFlags flags;
    Reconciler reconciler(db(), navigation, counters, window, messages);
    ASSERT_EQ(importIndexFile(dir.file("index"), reconciler, window, messages, flags).outcome,
              ImportOutcome::Completed);
    reconciler.finish();
    transaction.commit();
  }
  // Searches are right while the index is behind, the index catches up with what is behind,
  // and searches are right again.
  void expectCatchUp(std::int64_t behind, const std::string& when) {
    expectSearchesRight(db(), kTerms, when + ", before the catch-up");
    EXPECT_EQ(searchIndexBacklog(db()), behind) << when;
    catchUpSearchIndex(db());
    EXPECT_EQ(searchIndexBacklog(db()), 0) << when;
    EXPECT_TRUE(indexMatchesFiles(db())) << when;
    expectSearchesRight(db(), kTerms, when + ", after the catch-up");
  }

  NavigationState navigation;
  test::RecordingWindow window;
};

const char* const kFirstListing =
    "SETUP.EXE   940915 Installer for Windows\n"
    "NOTES.TXT   940901 Release notes, 100% free\n"
    "CAFE.ZIP    940902 Caf\xc3\xa9 menu\n"
    "GONE.ZIP    940903 soon gone\n";
const char* const kNewerListing =
    "SETUP.EXE   950915 Installer for Windows 95\n"  // changed
    "NOTES.TXT   940901 Release notes, 100% free\n"  // the same
    "CAFE.ZIP    940902 CAF\xc3\x89 MENU\n"          // only the letter case changed
    "NEW.ZIP     950303 fresh a_b\n";                // added; GONE.ZIP vanished

TEST_F(SearchIndexTest, ImportsAreFoundBeforeAndAfterTheCatchUp) {
  import(listing("1", kFirstListing));
  expectCatchUp(4, "first import");
  import(listing("2", kNewerListing));
  expectCatchUp(3, "newer listing");
  // The same listing again changes no text: nothing falls behind.
  import(listing("2", kNewerListing), {true});
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_TRUE(indexMatchesFiles(db()));
}

TEST_F(SearchIndexTest, EditsOfLocalDescriptionsAndNotesAreFound) {
  import(listing("1", kFirstListing));
  catchUpSearchIndex(db());
  DataSource list("list");
  list.attach(&db());
  list.setRecordSource(fileListSource(10, 0));
  list.refresh();
  ASSERT_TRUE(list.findKey(1));
  list.setField("userdsc", std::string("my own setup words"));
  list.setField("notes", std::string("keep 50% of it"));
  list.commit();
  // Edited twice before a catch-up: the index still holds the values before the first edit.
  list.setField("notes", std::string("keep 60% of it"));
  list.commit();
  ASSERT_TRUE(list.findKey(3));
  list.setField("userdsc", std::nullopt);
  list.commit();
  EXPECT_EQ(keysOf(db(), searchSource("own setup", 0)), Keys{1});
  EXPECT_EQ(keysOf(db(), searchSource("60%", 0)), Keys{1});
  EXPECT_EQ(keysOf(db(), searchSource("50%", 0)), Keys{});
  expectCatchUp(2, "edits");
}

TEST_F(SearchIndexTest, PurgedFilesLeaveTheIndex) {
  import(listing("1", kFirstListing));
  catchUpSearchIndex(db());
  import(listing("2", kNewerListing));
  // A vanished file edited before the purge: its entry goes with the values it was indexed with.
  db().exec("UPDATE file SET notes = 'last words' WHERE name = 'GONE.ZIP'");
  ASSERT_EQ(test::queryInt(db(), "SELECT count(*) FROM file WHERE deleted = -1"), 1);
  catchUpSearchIndex(db());
  db().exec("UPDATE file SET notes = 'really the last words' WHERE name = 'GONE.ZIP'");
  db().exec("DELETE FROM file WHERE deleted = -1");
  EXPECT_EQ(keysOf(db(), searchSource("gone", 0)), Keys{});
  EXPECT_EQ(keysOf(db(), searchSource("last words", 0)), Keys{});
  // A purge takes the entries out at once: nothing is behind.
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_TRUE(indexMatchesFiles(db()));
  expectSearchesRight(db(), kTerms, "purged");
}

TEST_F(SearchIndexTest, AFailedCatchUpLeavesTheIndexAsItWas) {
  import(listing("1", kFirstListing));
  catchUpSearchIndex(db());
  import(listing("2", kNewerListing));
  const std::int64_t behind = searchIndexBacklog(db());
  EXPECT_THROW(catchUpSearchIndex(db(),
                                  [](std::int64_t done, std::int64_t) {
                                    if (done > 0) throw std::runtime_error("stopped");
                                  }),
               std::runtime_error);
  EXPECT_EQ(searchIndexBacklog(db()), behind);
  expectCatchUp(behind, "after a failed catch-up");
}

// ---- Version 1 catalogues ---------------------------------------------------------------

// A catalogue as version 1 of the program wrote it: no search index.
void makeVersionOne(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  db.exec(
      "DROP TRIGGER file_search_update; DROP TRIGGER file_search_delete; DROP TABLE file_search; "
      "DROP TABLE file_search_state; DROP TABLE file_search_pending; ALTER TABLE file DROP COLUMN size; "
      "ALTER TABLE System DROP COLUMN ListingSite; ALTER TABLE System DROP COLUMN ListingTop; PRAGMA user_version = 1");
}

TEST_F(SearchIndexTest, VersionOneCatalogueGetsTheIndexOnceAndFindsTheSame) {
  import(listing("1", kFirstListing));
  import(listing("2", kNewerListing));
  insertFiles(db(), kVariedFiles);
  catchUpSearchIndex(db());
  std::map<std::pair<std::string, int>, Keys> before;
  for (const std::string& term : kTerms) {
    for (int order = 0; order < 7; ++order) before[{term, order}] = keysOf(db(), searchSource(term, order));
  }
  catalogue.reset();
  makeVersionOne(path());

  open();
  ASSERT_TRUE(needsUpgrade(db()));
  std::vector<std::pair<std::int64_t, std::int64_t>> steps;
  upgradeCatalogue(db(), [&](std::int64_t done, std::int64_t total) { steps.emplace_back(done, total); });
  const std::int64_t files = test::queryInt(db(), "SELECT count(*) FROM file");
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), std::make_pair(std::int64_t{0}, files));
  EXPECT_EQ(steps.back(), std::make_pair(files, files));
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(test::queryInt(db(), "PRAGMA user_version"), kSchemaVersion);
  EXPECT_FALSE(needsUpgrade(db()));
  EXPECT_EQ(searchIndexBacklog(db()), 0);
  EXPECT_TRUE(indexMatchesFiles(db()));
  for (const auto& [search, keys] : before) {
    EXPECT_EQ(keysOf(db(), searchSource(search.first, search.second)), keys)
        << search.first << ", order " << search.second;
  }

  // Once: a second upgrade finds nothing to do, and the next open needs none.
  steps.clear();
  upgradeCatalogue(db(), [&](std::int64_t done, std::int64_t total) { steps.emplace_back(done, total); });
  EXPECT_TRUE(steps.empty());
  open();
  EXPECT_FALSE(needsUpgrade(db()));
  // And the upgraded catalogue keeps its index in step as a new one does.
  import(listing("3", kFirstListing));
  expectCatchUp(2, "import after the upgrade");
}

TEST_F(SearchIndexTest, AnInterruptedUpgradeLeavesVersionOne) {
  insertFiles(db(), kVariedFiles);
  catalogue.reset();
  makeVersionOne(path());
  open();
  EXPECT_THROW(upgradeCatalogue(db(),
                                [](std::int64_t done, std::int64_t) {
                                  if (done > 0) throw std::runtime_error("the window was closed");
                                }),
               std::runtime_error);
  EXPECT_TRUE(needsUpgrade(db()));
  EXPECT_EQ(test::queryInt(db(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'file_search%'"), 0);
  upgradeCatalogue(db());
  EXPECT_FALSE(needsUpgrade(db()));
  expectSearchesRight(db(), kTerms, "upgraded after an interruption");
}

TEST(SearchCatalogueVersions, OlderUpgradableOnesOpenNewerAndUnknownOnesAreRefused) {
  struct Case {
    int version;
    bool opens;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{kSchemaVersion, true}, Case{kSchemaVersion + 1, false}}) {
    test::TempDir dir;
    const std::string path = dir.file("FOLIOT.mdb");
    writePreparedCatalogue(path);
    {
      SQLite::Database db(path, SQLite::OPEN_READWRITE);
      db.exec("PRAGMA user_version = " + std::to_string(c.version));
    }
    if (c.opens) {
      EXPECT_NO_THROW(Catalogue{path}) << c.version;
    } else {
      EXPECT_THROW(Catalogue{path}, CatalogueError) << c.version;
    }
  }
}

TEST(SearchCatalogueVersions, APreparedCatalogueHasTheIndexAndNothingBehind) {
  test::TempDir dir;
  writePreparedCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  EXPECT_EQ(test::queryInt(catalogue.db(), "PRAGMA user_version"), kSchemaVersion);
  EXPECT_FALSE(needsUpgrade(catalogue.db()));
  EXPECT_EQ(searchIndexBacklog(catalogue.db()), 0);
}

}  // namespace
}  // namespace foliot
