/*
 * Reads the files marked for retrieval out of the catalogue and writes back which of them have
 * arrived. The mark is retrieve = -1 in the file table; reading and counting both select on it,
 * for one site or for all, and recordRetrieved sets it to 0 together with the date. The keys
 * handed to recordRetrieved are those that readMarkedFiles put in MarkedFile::file.
 */
#include "core/fetch/MarkedFiles.h"

#include "core/catalogue/DirectoryLevels.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <ctime>
#include <unordered_map>

namespace foliot {
namespace {

// ?1 stands twice but is one parameter, bound once by bindSite: NULL makes the first test true and
// lets every site through. The closing f.file keeps the order fixed between files of equal names.
constexpr const char* kMarked =
    "SELECT f.file, s.ipname, s.mirror, f.directory, f.name, f.size FROM file f JOIN site s ON s.site = f.site "
    "WHERE f.retrieve = -1 AND (?1 IS NULL OR f.site = ?1) ORDER BY s.ipname, f.directory, f.name, f.file";
constexpr const char* kCount = "SELECT count(*) FROM file WHERE retrieve = -1 AND (?1 IS NULL OR site = ?1)";
constexpr const char* kRecord = "UPDATE file SET retrieve = 0, retrieved = ? WHERE file = ?";

void bindSite(SQLite::Statement& statement, std::optional<Key> site) {
  if (site) {
    statement.bind(1, *site);
  } else {
    // bind with an index alone binds NULL, which the queries take as "all sites".
    statement.bind(1);
  }
}

}  // namespace

std::vector<MarkedFile> readMarkedFiles(SQLite::Database& db, std::optional<Key> site) {
  DirectoryLevels levels(db);
  std::unordered_map<Key, std::vector<std::string>> paths;  // each directory's, made once
  SQLite::Statement query(db, kMarked);
  bindSite(query, site);
  std::vector<MarkedFile> files;
  while (query.executeStep()) {
    MarkedFile file;
    file.file = query.getColumn(0).getInt64();
    file.host = query.getColumn(1).getString();
    file.mirror = query.getColumn(2).getString();
    const Key directory = query.getColumn(3).getInt64();
    auto path = paths.find(directory);
    if (path == paths.end()) {
      std::vector<std::string> names;
      // The names are copied out of levels, so the returned files do not depend on that local
      // object.
      for (const std::string* name : levels.namesOf(directory)) names.push_back(*name);
      path = paths.emplace(directory, std::move(names)).first;
    }
    file.directories = path->second;
    file.name = query.getColumn(4).getString();
    // A NULL size leaves the optional empty, which keeps an unknown size apart from a size of 0.
    if (!query.getColumn(5).isNull()) file.size = query.getColumn(5).getInt64();
    files.push_back(std::move(file));
  }
  return files;
}

std::int64_t countMarkedFiles(SQLite::Database& db, std::optional<Key> site) {
  SQLite::Statement query(db, kCount);
  bindSite(query, site);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

void recordRetrieved(SQLite::Database& db, const std::vector<Key>& files, const std::string& when) {
  if (files.empty()) return;
  SQLite::Transaction transaction(db);
  SQLite::Statement update(db, kRecord);
  for (const Key file : files) {
    // SQLite takes new bindings only on a statement that has been reset after its last step; on
    // the first pass the reset changes nothing.
    update.reset();
    update.bind(1, when);
    update.bind(2, file);
    update.exec();
  }
  // If an update throws before this point, the transaction's destructor rolls back and all the
  // files keep their marks.
  transaction.commit();
}

std::string retrievedNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace foliot
