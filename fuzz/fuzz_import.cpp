// The whole import on arbitrary files, into a real catalogue. A prepared catalogue is written
// once per process; each input is imported inside one transaction that is rolled back, which
// resets the catalogue for the next input (checked: afterwards every table is as prepared and
// PRAGMA integrity_check says ok).
//
// An input that imports completely is loaded twice more in the same transaction, as a user
// loading the same listing again: declined, then accepted. Questions are answered by a
// ScriptedMessages.
//
// Rules after every import: no catalogue error; the catalogue passes integrity_check; every
// file lies in a directory of its own site and every directory under one of its site (or at
// the top); stored names hold a full stop, stored dates are real dates, stored text is UTF-8;
// a file refused as no index wrote nothing; the counters match what reached the catalogue;
// status texts begin with a blank. Declining the second load changes no file; accepting it
// adds no row and leaves every file of the directory listed, updated and not new.

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/Schema.h"
#include "core/import/ImportDriver.h"
#include "core/import/Reconciler.h"
#include "core/import/TextDecoding.h"
#include "core/ports/ImportProgress.h"
#include "core/ports/ScriptedMessages.h"
#include "fuzz/FuzzSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using foliot::fuzz::fail;
using foliot::fuzz::require;

class CheckingProgress : public foliot::ImportProgress {
 public:
  void setStatus(const std::string& text) override {
    require(text.starts_with(' '), "a status text begins with a blank", text);
  }
  void setCounter(foliot::ImportCounter counter, std::int64_t value) override {
    std::int64_t& last = last_[static_cast<int>(counter)];
    require(value == last + 1, "a counter goes up one at a time");
    last = value;
  }
  void showWindow() override {}
  void yieldToWindowSystem() override {}

 private:
  std::int64_t last_[4] = {0, 0, 0, 0};
};

// Counts what the import hands on, and passes it to the reconciler.
class CountingReceiver : public foliot::ImportReceiver {
 public:
  explicit CountingReceiver(foliot::ImportReceiver& inner) : inner_(inner) {}
  void addSite(const std::string& host, const std::string& address) override {
    ++sites;
    inner_.addSite(host, address);
  }
  bool addDirectoryPath(const std::string& path, const std::string& title, const std::string& last) override {
    ++directories;
    return inner_.addDirectoryPath(path, title, last);
  }
  void addFile(const foliot::FileLine& file) override {
    ++files;
    inner_.addFile(file);
  }
  int sites = 0, directories = 0, files = 0;

 private:
  foliot::ImportReceiver& inner_;
};

struct Import {
  foliot::ImportResult result;
  foliot::ImportFlags flags;
  foliot::ImportCounters counters;
  foliot::NavigationState navigation;
  int sites = 0, directories = 0, files = 0;
  std::size_t questions = 0, messages = 0;
};

std::vector<std::string> rows(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement query(db, sql);
  std::vector<std::string> out;
  while (query.executeStep()) {
    std::string row;
    for (int c = 0; c < query.getColumnCount(); ++c) {
      if (c) row += '|';
      row += query.getColumn(c).isNull() ? "NULL" : query.getColumn(c).getString();
    }
    out.push_back(row);
  }
  return out;
}

std::int64_t count(SQLite::Database& db, const std::string& sql) { return db.execAndGet(sql).getInt64(); }

// Every row of every table, in order.
std::vector<std::string> everything(SQLite::Database& db) {
  std::vector<std::string> all;
  for (const std::string& table : rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    all.push_back("[" + table + "]");
    // Tables without a rowid (the search index's own) are read in the order of their first columns.
    const bool withoutRowid =
        rows(db, "SELECT sql LIKE '%WITHOUT ROWID%' FROM sqlite_master WHERE name = '" + table + "'") ==
        std::vector<std::string>{"1"};
    const std::string order = withoutRowid ? "1, 2" : "rowid";
    for (std::string& row : rows(db, "SELECT * FROM \"" + table + "\" ORDER BY " + order)) all.push_back(std::move(row));
  }
  return all;
}

struct Fixture {
  std::unique_ptr<foliot::Catalogue> catalogue;
  std::vector<std::string> prepared;
  std::string indexPath;

  Fixture() {
    const auto folder = foliot::fuzz::workFolder();
    const std::string path = (folder / "FOLIOT.mdb").string();
    foliot::writePreparedCatalogue(path);
    catalogue = std::make_unique<foliot::Catalogue>(path);
    // Nothing of this connection is ever committed; waiting for the disk would only slow the run.
    catalogue->db().exec("PRAGMA synchronous = OFF");
    prepared = everything(catalogue->db());
    indexPath = (folder / "index.txt").string();
  }
};

Import importOnce(SQLite::Database& db, const std::string& path, std::deque<bool> answers) {
  Import run;
  CheckingProgress progress;
  foliot::ScriptedMessages messages(std::move(answers));
  foliot::Reconciler reconciler(db, run.navigation, run.counters, progress, messages);
  CountingReceiver receiver(reconciler);
  run.result = foliot::importIndexFile(path, receiver, progress, messages, run.flags);
  run.sites = receiver.sites;
  run.directories = receiver.directories;
  run.files = receiver.files;
  for (const foliot::Message& m : messages.shown()) (m.style == foliot::MessageStyle::YesNo ? run.questions : run.messages)++;
  return run;
}

void checkSound(SQLite::Database& db) {
  require(rows(db, "PRAGMA integrity_check") == std::vector<std::string>{"ok"}, "the catalogue passes integrity_check");
  require(count(db, "SELECT count(*) FROM file f WHERE NOT EXISTS "
                    "(SELECT 1 FROM directory d WHERE d.directory = f.directory AND d.site = f.site)") == 0,
          "every file lies in a directory of its own site");
  require(count(db, "SELECT count(*) FROM directory d WHERE NOT EXISTS (SELECT 1 FROM site s WHERE s.site = d.site)") == 0,
          "every directory belongs to a site");
  require(count(db, "SELECT count(*) FROM directory d WHERE d.above <> 0 AND NOT EXISTS "
                    "(SELECT 1 FROM directory p WHERE p.directory = d.above AND p.site = d.site)") == 0,
          "every directory lies at the top or under a directory of its own site");
  require(count(db, "SELECT count(*) FROM file WHERE instr(name, '.') = 0") == 0, "every stored file name holds a full stop");
  require(count(db, "SELECT count(*) FROM file WHERE date IS NOT NULL AND (date NOT GLOB "
                    "'[12][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR date(date) IS NOT date)") == 0,
          "every stored date is a real date, YYYY-MM-DD");
  require(count(db, "SELECT count(*) FROM file WHERE new NOT IN (0, -1) OR updated NOT IN (0, -1) "
                    "OR deleted NOT IN (0, -1)") == 0,
          "yes/no columns hold -1 or 0");
  for (const char* sql : {"SELECT ipname, ipaddress FROM site", "SELECT name, lastup, dsc, userdsc FROM directory",
                          "SELECT name, dsc, userdsc FROM file"}) {
    SQLite::Statement query(db, sql);
    while (query.executeStep()) {
      for (int c = 0; c < query.getColumnCount(); ++c) {
        const std::string text = query.getColumn(c).getString();
        require(foliot::isValidUtf8(text), "stored text is UTF-8", text);
      }
    }
  }
}

void checkFirstImport(const Import& run, bool inputHasNul) {
  using foliot::ImportOutcome;
  require(run.result.outcome != ImportOutcome::CannotOpen, "the index file opens");
  require(run.questions == 0, "a first load asks nothing");
  if (run.result.outcome == ImportOutcome::NotText) require(inputHasNul, "only a NUL byte makes a file no text");
  if (run.result.outcome == ImportOutcome::NotAnIndex) {
    require(run.sites + run.directories + run.files == 0, "a file refused as no index hands nothing on");
    require(run.flags.editorLaunch == 1 && run.flags.abort == 1, "a file refused as no index goes to the editor");
  }
  if (run.messages > 0) {
    require(run.messages == 1 && run.result.outcome == ImportOutcome::NotAnIndex,
            "the one message of an import comes with a refusal");
  }
  require(run.sites <= 1 && run.directories <= 1, "one header gives at most one site and one directory");
  require(run.directories == run.sites, "a directory comes with its site");
  require(run.files == 0 || run.directories == 1, "files come after their directory");
  require(run.counters.sitesAdded == run.sites, "a first load adds the site it names");
  require(run.counters.filesAdded + run.counters.filesUpdated == run.files, "each file line adds or updates one file");
}

void loadAgain(SQLite::Database& db, const std::string& path, const Import& first) {
  using foliot::ImportOutcome;
  const auto files = [&] { return rows(db, "SELECT * FROM file ORDER BY file"); };
  const std::vector<std::string> before = files();

  const Import declined = importOnce(db, path, {false});
  require(declined.questions == 1, "loading the same listing again asks once");
  require(declined.result.outcome == ImportOutcome::Aborted ||
              (declined.result.outcome == ImportOutcome::Completed && declined.flags.abort == 1),
          "declining the second load stops the import");
  require(declined.files == 0, "a declined load hands no file on");
  require(files() == before, "a declined load changes no file");
  checkSound(db);

  const Import accepted = importOnce(db, path, {true});
  require(accepted.questions == 1, "loading the same listing again asks once");
  require(accepted.result.outcome == ImportOutcome::Completed && accepted.flags.abort == 0,
          "an accepted second load completes");
  require(accepted.files == first.files, "a second load reads the same file lines");
  require(accepted.counters.sitesAdded == 0 && accepted.counters.directoriesAdded == 0 &&
              accepted.counters.filesAdded == 0,
          "loading the same listing again adds nothing");
  require(files().size() == before.size(), "loading the same listing again adds no file");
  require(accepted.navigation.currentDirectory == first.navigation.currentDirectory,
          "the same listing lands in the same directory");
  const std::string directory = std::to_string(accepted.navigation.currentDirectory);
  require(count(db, "SELECT count(*) FROM file WHERE directory = " + directory +
                        " AND NOT (deleted = 0 AND updated = -1 AND new = 0)") == 0,
          "after a second load every file of the directory is listed, updated and not new");
  checkSound(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  SQLite::Database& db = fixture.catalogue->db();
  foliot::fuzz::writeBytes(fixture.indexPath, reinterpret_cast<const char*>(data), size);
  const bool inputHasNul = std::string_view(reinterpret_cast<const char*>(data), size).find('\0') != std::string_view::npos;

  try {
    {
      SQLite::Transaction transaction(db);
      const Import first = importOnce(db, fixture.indexPath, {});
      checkFirstImport(first, inputHasNul);
      checkSound(db);
      if (first.result.outcome == foliot::ImportOutcome::Completed && first.directories == 1) {
        loadAgain(db, fixture.indexPath, first);
      }
      // Leaving the block rolls the transaction back.
    }
    checkSound(db);
    require(everything(db) == fixture.prepared, "a rolled-back import leaves the catalogue as prepared");
  } catch (const std::exception& e) {
    fail("no input makes the import throw", e.what());
  }
  return 0;
}
