#include "core/upgrade/CatalogueUpgrade.h"

#include "core/catalogue/Schema.h"
#include "core/catalogue/SearchWork.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <vector>

namespace foliot {
namespace {

int version(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

bool hasColumn(SQLite::Database& db, const std::string& table, const std::string& column) {
  SQLite::Statement query(db, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
  query.bind(1, table);
  query.bind(2, column);
  query.executeStep();
  return query.getColumn(0).getInt() > 0;
}

void addColumn(SQLite::Database& db, const std::string& table, const std::string& definition) {
  const std::string column = definition.substr(0, definition.find(' '));
  if (!hasColumn(db, table, column)) db.exec("ALTER TABLE \"" + table + "\" ADD COLUMN " + definition);
}

// Version 3: the sizes that listings other than the star index give, and the last answers of
// the import dialog.
void addSizesAndListingAnswers(SQLite::Database& db) {
  addColumn(db, "file", "size INTEGER");
  addColumn(db, "System", "ListingSite TEXT");
  addColumn(db, "System", "ListingTop TEXT");
}

// Version 4: when a file was fetched, and the mirror a site's files are fetched from.
void addRetrievedAndMirror(SQLite::Database& db) {
  addColumn(db, "file", "retrieved TEXT");
  addColumn(db, "site", "mirror TEXT");
}

bool hasIndex(SQLite::Database& db, const char* name) {
  SQLite::Statement query(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
  query.bind(1, name);
  query.executeStep();
  return query.getColumn(0).getInt() > 0;
}

// Version 5: a directory's list in each order is one range of an index. The identity index
// loses the site (a directory's files share it) and so becomes the list by name.
void addDirectoryOrderIndexes(SQLite::Database& db, const UpgradeProgress& progress) {
  std::vector<FileIndex> added{kFileIdentityIndex};
  for (const FileIndex& index : kListOrderIndexes) {
    if (!hasIndex(db, index.name)) added.push_back(index);
  }
  const auto total = static_cast<std::int64_t>(added.size());
  if (progress.indexes) progress.indexes(0, total);
  db.exec(std::string("DROP INDEX IF EXISTS ") + kFileIdentityIndex.name);
  std::int64_t built = 0;
  for (const FileIndex& index : added) {
    db.exec(createFileIndexSql(index));
    if (progress.indexes) progress.indexes(++built, total);
  }
}

// Version 2: the search index, with every file indexed.
void addSearchIndex(SQLite::Database& db, const UpgradeProgress& progress) {
  createSearchIndex(db);
  catchUpSearchIndex(db, progress.search);
}

using Step = void (*)(SQLite::Database&, const UpgradeProgress&);

// steps[i] raises a catalogue of version kOldestUpgradableVersion + i by one.
const Step kSteps[] = {
    addSearchIndex,
    [](SQLite::Database& db, const UpgradeProgress&) { addSizesAndListingAnswers(db); },
    [](SQLite::Database& db, const UpgradeProgress&) { addRetrievedAndMirror(db); },
    addDirectoryOrderIndexes,
};
static_assert(std::size(kSteps) == kSchemaVersion - kOldestUpgradableVersion);

}  // namespace

bool needsUpgrade(SQLite::Database& db) { return version(db) < kSchemaVersion; }

void upgradeCatalogue(SQLite::Database& db, const SearchIndexProgress& search) {
  upgradeCatalogue(db, UpgradeProgress{search, {}});
}

void upgradeCatalogue(SQLite::Database& db, const UpgradeProgress& progress) {
  SearchWork work(db);
  // Read again under the write lock: another FOLIOT may have upgraded the catalogue first.
  for (int from = version(db); from >= kOldestUpgradableVersion && from < kSchemaVersion; ++from) {
    kSteps[from - kOldestUpgradableVersion](db, progress);
    db.exec("PRAGMA user_version = " + std::to_string(from + 1));
  }
  work.commit();
}

}  // namespace foliot
