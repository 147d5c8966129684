#pragma once
// Brings the catalogue in line with one listing: finds or adds the site, every level of the
// path and each listed file; marks the directory's other files deleted by finish().

#include "core/base/NavigationState.h"
#include "core/catalogue/StatementCache.h"
#include "core/import/ImportReceiver.h"
#include "core/import/ImportState.h"

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

namespace foliot {

class ImportProgress;
class Messages;

// The connection's table of the files an import found; each import makes it when it is
// missing. A connection that runs imports in transactions it rolls back makes it first, outside
// them: a rollback that takes back a change of the schema makes SQLite read the whole schema
// again and prepare every statement anew.
void createFoundFilesTable(SQLite::Database& db);

class Reconciler : public ImportReceiver {
 public:
  // statements: a cache lent by a caller that runs many imports on one connection; without
  // one, the reconciler prepares its own.
  Reconciler(SQLite::Database& db, NavigationState& navigation, ImportCounters& counters, ImportProgress& progress,
             Messages& messages, StatementCache* statements = nullptr);

  void addSite(const std::string& hostName, const std::string& address) override;
  bool addDirectoryPath(const std::string& path, const std::string& title, const std::string& lastUpdated) override;
  void addFile(const FileLine& file) override;
  bool addListedDirectory(const std::string& path, const std::optional<std::string>& title,
                          const std::string& lastUpdated) override;
  void addDirectoryOnly(const std::string& path) override;

  // Marks deleted the files of every directory entered that no line of the import named. Called
  // once, after the last line of an import that is to be kept; one that is rolled back needs it not.
  void finish();

 private:
  bool enterDirectory(const std::string& path, const std::optional<std::string>& title, const std::string& lastUpdated);
  Key walkPath(const std::string& path, const std::optional<std::string>& title, bool titled);
  Key findOrAddLevel(const std::string& name, bool last, const std::optional<std::string>& title);
  Key findOrAddLevelInCatalogue(const std::string& name, bool last, const std::string& title);
  bool checkAlreadyLoaded(Key directory, const std::string& lastUpdated);
  void noteFound(Key file);

  SQLite::Database& db_;
  NavigationState& navigation_;
  ImportCounters& counters_;
  ImportProgress& progress_;
  Messages& messages_;

  std::unique_ptr<StatementCache> ownStatements_;
  StatementCache& statements_;
  // Prepared once: each file line costs one lookup and one insert or update.
  SQLite::Statement& findFile_;
  SQLite::Statement& updateFile_;
  SQLite::Statement& insertFile_;

  // A listing of many directories: each level is looked up once per import, and the question
  // whether to load again is asked once.
  std::unordered_map<std::string, Key> levels_;  // key: site, parent key and name
  std::set<Key> entered_;
  // Each entered directory with the last file key the catalogue held when it was entered: a
  // file the import added has a later key and is never marked.
  std::vector<std::pair<Key, Key>> toMark_;
  bool loadAgainAnswered_ = false;
};

}  // namespace foliot
