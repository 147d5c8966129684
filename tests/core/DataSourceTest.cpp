#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DataSource.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

// Two lists on the same statement: the second takes the first's keys only while they are
// still what the catalogue holds.
TEST(DataSource, SecondListOnTheSameStatementReadsTheSameKeys) {
  test::TempDir dir;
  test::makeCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  SQLite::Database& db = catalogue.db();
  db.exec("INSERT INTO file (file, name) VALUES (1, 'b'), (2, 'a'), (3, 'c')");
  const auto byName = makeRecordSource("file", {"file", "name"}, "", " ORDER BY name, file");
  const auto byKey = makeRecordSource("file", {"file", "name"}, "", "");

  struct Case {
    const char* name;
    std::function<void()> between;  // what happens after the first list read its keys
    const RecordSource* second;
    std::vector<Key> expected;
  };
  const Case cases[] = {
      {"unchanged", [] {}, &byName, {2, 1, 3}},
      {"written_here", [&] { db.exec("INSERT INTO file (file, name) VALUES (4, '0')"); }, &byName, {4, 2, 1, 3}},
      {"committed_by_another_program",
       [&] {
         SQLite::Database other(dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
         other.exec("INSERT INTO file (file, name) VALUES (5, '00')");
       },
       &byName,
       {4, 5, 2, 1, 3}},
      {"other_statement", [] {}, &byKey, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    DataSource first("first"), second("second");
    first.attach(&db);
    second.attach(&db);
    first.setRecordSource(byName);
    first.refresh();
    c.between();
    second.setRecordSource(*c.second);
    int resets = 0;
    const auto counting = second.reset.connect([&] { ++resets; });
    second.refreshLike(first);
    std::vector<Key> keys;
    for (std::int64_t i = 0; i < second.rowCount(); ++i) keys.push_back(*second.keyAt(i));
    EXPECT_EQ(keys, c.expected) << c.name;
    EXPECT_EQ(second.currentRow(), 0) << c.name;
    EXPECT_EQ(resets, 1) << c.name;
  }
  // A list never read gives nothing to take: the second reads for itself.
  DataSource never("never"), second("second");
  never.attach(&db);
  second.attach(&db);
  never.setRecordSource(byName);
  second.setRecordSource(byName);
  second.refreshLike(never);
  EXPECT_EQ(second.rowCount(), 5);
}

}  // namespace
}  // namespace foliot
