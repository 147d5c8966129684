#include "core/catalogue/Catalogue.h"
#include "core/browse/FileListMode.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/KeyWindow.h"
#include "core/catalogue/ListCounter.h"
#include "core/browse/FileListMode.h"
#include "tests/support/CallQueue.h"
#include "tests/support/StatementCounts.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foliot {
namespace {

// Files enough for several pages, in two directories, with values that test an order: ties (also
// ones that differ only in letter case), NULLs in every text column that is sorted on, flags.
constexpr int kFiles = 1300;
constexpr const char* kFill =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
    "INSERT INTO file (file, directory, site, name, date, dsc, userdsc, new, deleted, retrieve) "
    "SELECT i, 2 + (i % 3 = 0), 1, "
    "  CASE WHEN i % 17 = 0 THEN NULL WHEN i % 4 = 0 THEN 'abc' WHEN i % 4 = 1 THEN 'ABC' "
    "       ELSE 'n' || (i * 7919 % 500) END, "
    "  CASE WHEN i % 11 = 0 THEN NULL ELSE '199' || (i % 10) || '-01-0' || (1 + i % 9) END, "
    "  CASE WHEN i % 5 = 0 THEN NULL ELSE 'd' || (i * 31 % 97) END, "
    "  CASE WHEN i % 7 = 0 THEN NULL WHEN i % 7 = 1 THEN '' ELSE 'U' || (i % 13) END, "
    "  -(i % 2), -(i % 3 = 1), -(i % 5 = 2) "
    "FROM n";

class PagedList : public ::testing::Test {
 protected:
  void SetUp() override {
    test::makeCatalogue(dir_.file("FOLIOT.mdb"));
    catalogue_ = std::make_unique<Catalogue>(dir_.file("FOLIOT.mdb"));
    db().exec(kFill);
  }
  SQLite::Database& db() { return catalogue_->db(); }

  // The keys the statement gives when it is read whole.
  std::vector<Key> wholeKeys(const RecordSource& source) {
    std::vector<Key> keys;
    SQLite::Statement query(db(), source.keysQuery);
    while (query.executeStep()) keys.push_back(query.getColumn(0).getInt64());
    return keys;
  }

  test::TempDir dir_;
  std::unique_ptr<Catalogue> catalogue_;
};

// Each way through a list reaches its pages from other neighbours: from the start, from the end,
// from the middle up and down, and back and forth across a page's edge.
std::vector<std::vector<std::int64_t>> visits(std::int64_t n) {
  std::vector<std::int64_t> forward, backward, fromMiddle, zigzag;
  for (std::int64_t i = 0; i < n; ++i) forward.push_back(i);
  for (std::int64_t i = n - 1; i >= 0; --i) backward.push_back(i);
  for (std::int64_t i = n / 2; i < n; ++i) fromMiddle.push_back(i);
  for (std::int64_t i = n / 2 - 1; i >= 0; --i) fromMiddle.push_back(i);
  for (std::int64_t i = 0; i + 300 < n; i += 77) {
    zigzag.push_back(i + 300);
    zigzag.push_back(i);
  }
  return {forward, backward, fromMiddle, zigzag};
}

TEST_F(PagedList, EveryOrderReadsTheWholeStatementsRowsAndFindsEachKey) {
  // Directory 4's files lie far apart among the keys (added by later listings): its list reads
  // them by its index, where directory 2's are read as one range of the table.
  db().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
      "INSERT INTO file (file, directory, site, name, date, dsc, userdsc, new, deleted, retrieve) "
      "SELECT 5000 + i * 40, 4, 1, 'S' || (i % 50), '1995-0' || (1 + i % 9) || '-01', 'e' || (i % 60), "
      "  CASE WHEN i % 3 = 0 THEN NULL ELSE 'v' || (i % 7) END, -(i % 2), -(i % 3 = 1), -(i % 5 = 2) "
      "FROM n");
  const int modes[] = {10, 11, 12, 13, 14, 15, 16, 0, 1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104, 105, 106};
  for (const int given : modes) {
    SCOPED_TRACE("mode " + std::to_string(given));
    const int mode = given % 100;
    const RecordSource source = fileListSource(mode, given >= 100 ? 4 : 2);
    const std::vector<Key> expected = wholeKeys(source);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(2 * KeyWindow::kPageRows));

    for (const auto& visit : visits(static_cast<std::int64_t>(expected.size()))) {
      KeyWindow keys(db(), source);
      ASSERT_TRUE(keys.paged());
      ASSERT_EQ(keys.size(), static_cast<std::int64_t>(expected.size()));
      for (const std::int64_t row : visit) {
        ASSERT_EQ(keys.keyAt(row), expected[static_cast<std::size_t>(row)]) << "row " << row;
      }
    }

    // Found from a list that has read nothing yet, so that the row is counted, not looked up.
    for (std::size_t row = 0; row < expected.size(); row += 37) {
      DataSource list("list");
      list.attach(&db());
      list.setRecordSource(source);
      list.refresh();
      ASSERT_TRUE(list.findKey(expected[row])) << "row " << row;
      EXPECT_EQ(list.currentRow(), static_cast<std::int64_t>(row));
      EXPECT_EQ(list.currentKey(), expected[row]);
    }
  }
}

TEST_F(PagedList, AKeyOutsideTheListIsNotFound) {
  DataSource list("list");
  list.attach(&db());
  list.setRecordSource(fileListSource(0, 2));
  list.refresh();
  list.setCurrentRow(5);
  const Key inOtherDirectory = 3;  // file 3 is in directory 3
  EXPECT_FALSE(list.findKey(inOtherDirectory));
  EXPECT_FALSE(list.findKey(kFiles + 1));
  EXPECT_EQ(list.currentRow(), 5);
}

// The first screen and the last one come without a reading of every key.
TEST_F(PagedList, FirstAndLastScreensReadAFewPages) {
  struct Case {
    const char* name;
    std::function<void(DataSource&)> move;
  };
  const Case cases[] = {
      {"first screen", [](DataSource&) {}},
      {"last row", [](DataSource& list) { list.setCurrentRow(list.rowCount() - 1); }},
      {"middle row", [](DataSource& list) { list.setCurrentRow(list.rowCount() / 2); }},
  };
  for (const Case& c : cases) {
    for (int order = 0; order < 7; ++order) {
      DataSource list("list");
      list.attach(&db());
      list.setRecordSource(fileListSource(10 + order, 0));
      test::RowCount counter(db());
      list.refresh();
      c.move(list);
      for (std::int64_t row = list.currentRow(); row < list.currentRow() + 40 && row < list.rowCount(); ++row) {
        list.row(row);
      }
      EXPECT_EQ(list.rowCount(), kFiles);
      EXPECT_LT(counter.rows(), kFiles / 2) << c.name << ", order " << order;
    }
  }
}

// A directory's list in each order, its first screen, its last and a find of a row in its middle
// (as a double-click into the directory does), each a range of one index: no sort of its files.
TEST_F(PagedList, ADirectorysListInEveryOrderIsReadWithoutASort) {
  for (int order = 0; order < 7; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    const RecordSource source = fileListSource(order, 2);
    const std::vector<Key> expected = wholeKeys(source);
    const Key middle = expected[expected.size() / 2];
    test::StatementCount sorts(db(), SQLITE_STMTSTATUS_SORT);
    DataSource list("list");
    list.attach(&db());
    list.setRecordSource(source);
    list.refresh();
    const auto readScreen = [&list] {
      for (std::int64_t row = list.currentRow(); row < list.currentRow() + 40 && row < list.rowCount(); ++row) {
        list.row(row);
      }
    };
    readScreen();
    list.setCurrentRow(list.rowCount() - 1);
    readScreen();
    DataSource fresh("fresh");
    fresh.attach(&db());
    fresh.setRecordSource(source);
    fresh.refresh();
    ASSERT_TRUE(fresh.findKey(middle));
    EXPECT_EQ(fresh.currentRow(), static_cast<std::int64_t>(expected.size() / 2));
    EXPECT_EQ(list.currentKey(), expected.back());
    EXPECT_EQ(sorts.total(), 0);
  }
}

// A row near the start of a long directory's list is found by counting the few rows before it in
// the order's index, not by a walk of every file of the directory.
TEST_F(PagedList, ARowNearTheStartOfALongDirectoryIsFoundWithoutAWalkOfIt) {
  constexpr int kDirectoryFiles = 20000;
  db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kDirectoryFiles) +
            ") INSERT INTO file (directory, site, name, date, dsc, userdsc, new, deleted, retrieve) "
            "SELECT 9, 1, 'L' || (i * 7919 % 3000), '199' || (i % 10) || '-02-01', 'd' || (i * 31 % 997), "
            "  'u' || (i % 89), -(i % 2), -(i % 3 = 1), -(i % 5 = 2) FROM n");
  for (int order = 0; order < 7; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    const RecordSource source = fileListSource(order, 9);
    const std::vector<Key> expected = wholeKeys(source);
    DataSource list("list");
    list.attach(&db());
    list.setRecordSource(source);
    list.refresh();
    test::StatementCount steps(db(), SQLITE_STMTSTATUS_VM_STEP);
    ASSERT_TRUE(list.findKey(expected[3]));
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_LT(steps.total(), kDirectoryFiles);
  }
}

// A long list counted off the window's thread: its first page at once, its length when the count
// arrives, and a jump to its end or a find beyond its first page before that.
class CountedLater : public PagedList {
 protected:
  void SetUp() override {
    PagedList::SetUp();
    counter_ = std::make_shared<ListCounter>([this](std::function<void()> call) { calls_.post(std::move(call)); });
  }
  void TearDown() override { counter_.reset(); }

  // A data source on the list of every file in order, counted by the counter.
  std::unique_ptr<DataSource> list(int order) {
    auto source = std::make_unique<DataSource>("list");
    source->attach(&db());
    source->countWith(counter_);
    source->setRecordSource(fileListSource(10 + order, 0));
    return source;
  }

  test::CallQueue calls_;
  std::shared_ptr<ListCounter> counter_;
};

TEST_F(CountedLater, TheFirstPageComesFirstAndTheLengthWhenItsCountArrives) {
  for (int order = 0; order < 7; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    const std::vector<Key> expected = wholeKeys(fileListSource(10 + order, 0));
    const auto data = list(order);
    int counts = 0;
    const auto counting = data->counted.connect([&] { ++counts; });
    data->refresh();
    EXPECT_EQ(data->rowCount(), KeyWindow::kPageRows);
    EXPECT_FALSE(data->lengthKnown());
    EXPECT_EQ(data->currentKey(), expected.front());
    EXPECT_EQ(data->keyAt(KeyWindow::kPageRows - 1), expected[KeyWindow::kPageRows - 1]);
    EXPECT_FALSE(data->keyAt(KeyWindow::kPageRows));

    ASSERT_TRUE(calls_.runUntil([&] { return data->lengthKnown(); }));
    EXPECT_EQ(counts, 1);
    ASSERT_EQ(data->rowCount(), kFiles);
    for (std::int64_t row = kFiles - 1; row >= 0; row -= 97) {
      EXPECT_EQ(data->keyAt(row), expected[static_cast<std::size_t>(row)]) << "row " << row;
    }
  }
}

TEST_F(CountedLater, TheLastRowAndAFindBeyondTheFirstPageAreCountedAtOnce) {
  const std::vector<Key> expected = wholeKeys(fileListSource(12, 0));
  struct Case {
    const char* name;
    std::function<void(DataSource&)> move;
    std::int64_t row;
  };
  const Case cases[] = {
      {"last row",
       [](DataSource& d) {
         d.learnLength();
         d.setCurrentRow(d.rowCount() - 1);
       },
       kFiles - 1},
      {"find", [&](DataSource& d) { ASSERT_TRUE(d.findKey(expected[1000])); }, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = list(2);
    data->refresh();
    ASSERT_FALSE(data->lengthKnown());
    int counts = 0;
    const auto counting = data->counted.connect([&] { ++counts; });
    c.move(*data);
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(data->rowCount(), kFiles);
    EXPECT_EQ(data->currentRow(), c.row);
    EXPECT_EQ(data->currentKey(), expected[static_cast<std::size_t>(c.row)]);
    // The count that arrives later changes nothing and says nothing.
    ASSERT_TRUE(calls_.waitFor(1));
    while (calls_.runOne()) {
    }
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(data->rowCount(), kFiles);
  }
}

TEST_F(CountedLater, ACountOfAnEarlierStateIsTakenAgain) {
  struct Case {
    const char* name;
    std::function<void(DataSource&)> between;  // after the count is made, before it arrives
    std::int64_t files;
  };
  const Case cases[] = {
      {"edit committed on a move",
       [](DataSource& d) {
         d.setField("userdsc", "mine");
         d.setCurrentRow(1);
       },
       kFiles},
      {"rows removed here", [&](DataSource&) { db().exec("DELETE FROM file WHERE file > 1000"); }, 1000},
      {"rows added by another program",
       [&](DataSource&) {
         SQLite::Database other(dir_.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
         other.exec("INSERT INTO file (directory, site, name) VALUES (2, 1, 'LATE.ZIP'), (2, 1, 'LATER.ZIP')");
       },
       kFiles + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("DELETE FROM file");
    db().exec(kFill);
    const Key first = wholeKeys(fileListSource(10, 0)).front();
    const auto data = list(0);
    data->refresh();
    ASSERT_TRUE(calls_.waitFor(1));  // counted: what follows comes after the count
    c.between(*data);
    ASSERT_TRUE(calls_.runUntil([&] { return data->lengthKnown(); }));
    EXPECT_EQ(data->rowCount(), c.files);
    EXPECT_EQ(data->keyAt(c.files - 1), wholeKeys(fileListSource(10, 0)).back());
    EXPECT_EQ(
        SQLite::Statement(db(), "SELECT count(*) FROM file WHERE userdsc = 'mine' AND file = " + std::to_string(first))
            .executeStep(),
        true);
  }
}

TEST_F(CountedLater, InsideATransactionTheListIsCountedAtOnce) {
  // A count on another connection would not see the rows this one has not committed yet.
  SQLite::Transaction transaction(db());
  db().exec("INSERT INTO file (directory, site, name) VALUES (2, 1, 'NEW.ZIP')");
  const auto data = list(0);
  data->refresh();
  EXPECT_TRUE(data->lengthKnown());
  EXPECT_EQ(data->rowCount(), kFiles + 1);
  EXPECT_EQ(calls_.queued(), 0u);
}

TEST_F(CountedLater, TwoListsOnOneStatementShareTheCountAndAReplacedListIgnoresIt) {
  const auto files = list(3);
  const auto page = list(3);
  files->refresh();
  page->refreshLike(*files);
  int pageCounts = 0;
  const auto counting = page->counted.connect([&] { ++pageCounts; });
  ASSERT_TRUE(calls_.runUntil([&] { return files->lengthKnown(); }));
  EXPECT_TRUE(page->lengthKnown());
  EXPECT_EQ(page->rowCount(), kFiles);
  EXPECT_EQ(pageCounts, 1);

  // Refreshed onto one directory before the count of every file arrives: that count is not its.
  files->refresh();
  files->setRecordSource(fileListSource(3, 2));
  files->refresh();
  ASSERT_TRUE(calls_.runUntil([&] { return files->lengthKnown(); }));
  while (calls_.runOne()) {
  }
  EXPECT_EQ(files->rowCount(), static_cast<std::int64_t>(wholeKeys(fileListSource(3, 2)).size()));
}

}  // namespace
}  // namespace foliot
