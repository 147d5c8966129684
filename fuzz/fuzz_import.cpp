// The whole import on arbitrary files, into a real catalogue. A prepared catalogue is written
// once per process and copied into memory, where the import runs: no file locks, no journal on
// disk. Each input is imported inside one transaction that is rolled back, which resets the
// catalogue for the next input (checked: afterwards the catalogue is the prepared one byte for
// byte, and the prepared one passed PRAGMA integrity_check). The input reaches the reader as a
// file in memory (a memfd); the statements of the reconciler and of the checks are prepared once.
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
//
// A catalogue whose pages are byte for byte those of one that passed these checks passes them
// too: such a catalogue is compared, not checked again; nor is one after an import that never
// began a write. SQLite's memory comes from a heap the sanitizer still watches.

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/Schema.h"
#include "core/catalogue/StatementCache.h"
#include "core/import/ImportDriver.h"
#include "core/import/Reconciler.h"
#include "core/import/TextDecoding.h"
#include "core/ports/ImportProgress.h"
#include "core/ports/ScriptedMessages.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PoisonedSqliteHeap.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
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

// The checks run the same few statements after every import: each is prepared once, and reset
// after its run so that it holds nothing of the transaction.
std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>>& checkStatements() {
  static std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> cache;
  return cache;
}

SQLite::Statement& prepared(SQLite::Database& db, const std::string& sql) {
  std::unique_ptr<SQLite::Statement>& statement = checkStatements()[sql];
  if (!statement) statement = std::make_unique<SQLite::Statement>(db, sql);
  return *statement;
}

std::vector<std::string> allRows(SQLite::Statement& query) {
  std::vector<std::string> out;
  while (query.executeStep()) {
    std::string row;
    for (int c = 0; c < query.getColumnCount(); ++c) {
      if (c) row += '|';
      row += query.getColumn(c).isNull() ? "NULL" : query.getColumn(c).getString();
    }
    out.push_back(row);
  }
  query.reset();
  return out;
}

std::vector<std::string> rows(SQLite::Database& db, const std::string& sql) { return allRows(prepared(db, sql)); }

std::int64_t count(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement& query = prepared(db, sql);
  require(query.executeStep(), "a count has a row");
  const std::int64_t value = query.getColumn(0).getInt64();
  query.reset();
  return value;
}

// Every row of every table, in order.
std::vector<std::string> everything(SQLite::Database& db) {
  std::vector<std::string> all;
  // Tables without a rowid (the search index's own) are read in the order of their first columns.
  for (const std::string& table :
       rows(db,
            "SELECT iif(sql LIKE '%WITHOUT ROWID%', '1, 2', 'rowid') || '|' || name FROM sqlite_master "
            "WHERE type = 'table' ORDER BY name")) {
    const std::size_t bar = table.find('|');
    const std::string name = table.substr(bar + 1);
    all.push_back("[" + name + "]");
    for (std::string& row : rows(db, "SELECT * FROM \"" + name + "\" ORDER BY " + table.substr(0, bar))) {
      all.push_back(std::move(row));
    }
  }
  return all;
}

// The catalogue lives in SQLite's memory file (sqlite3_deserialize), so its pages can be read
// where they lie. Inside a transaction the changed pages are in the page cache first: they are
// written out to the memory file before it is read (the journal still holds what a rollback
// needs). Two equal images are the same catalogue, down to its free pages and every index.
std::string_view pages(SQLite::Database& db) {
  require(sqlite3_db_cacheflush(db.getHandle()) == SQLITE_OK, "the catalogue's changed pages can be written out");
  sqlite3_int64 size = 0;
  const unsigned char* bytes = sqlite3_serialize(db.getHandle(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
  require(bytes != nullptr && size >= 0, "the catalogue's pages can be read");
  return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)};
}

std::string pageImage(SQLite::Database& db) { return std::string(pages(db)); }

bool imageIs(SQLite::Database& db, const std::string& image) { return pages(db) == image; }

// Whether the connection has written anything since its transaction began: a deferred
// transaction takes its write lock only with its first write.
bool hasWritten(SQLite::Database& db) { return sqlite3_txn_state(db.getHandle(), "main") == SQLITE_TXN_WRITE; }

// The rows of a query on a catalogue image, read in a connection of its own.
std::vector<std::string> rowsOfImage(const std::string& image, const std::string& sql) {
  SQLite::Database copy(":memory:", SQLite::OPEN_READWRITE);
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  require(bytes != nullptr, "a catalogue image can be copied");
  std::memcpy(bytes, image.data(), image.size());
  require(sqlite3_deserialize(copy.getHandle(), "main", bytes, static_cast<sqlite3_int64>(image.size()),
                              static_cast<sqlite3_int64>(image.size()), SQLITE_DESERIALIZE_FREEONCLOSE) == SQLITE_OK,
          "a catalogue image can be opened");
  SQLite::Statement query(copy, sql);
  return allRows(query);
}

struct Fixture {
  SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
  // The reconciler's statements, lent to every import.
  foliot::StatementCache statements{db};
  std::vector<std::string> prepared;
  std::string preparedImage;
  int input = -1;
  std::string indexPath;

  Fixture() {
    const std::string path = (foliot::fuzz::workFolder() / "FOLIOT.mdb").string();
    foliot::writePreparedCatalogue(path);
    // Opened as the program opens it, copied into memory page by page, and handed to SQLite's
    // memory file, whose pages can be read in place.
    foliot::Catalogue catalogue(path);
    SQLite::Database copy(":memory:", SQLite::OPEN_READWRITE);
    SQLite::Backup(copy, catalogue.db()).executeStep();
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(copy.getHandle(), "main", &size, 0);
    require(bytes != nullptr, "the prepared catalogue's pages can be read");
    require(sqlite3_deserialize(db.getHandle(), "main", bytes, size, size,
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK,
            "the prepared catalogue can be put into memory");
    // As after a program's first import: no input's rollback then takes back a schema change.
    foliot::createFoundFilesTable(db);
    prepared = everything(db);
    preparedImage = pageImage(db);
    input = memfd_create("index.txt", MFD_CLOEXEC);
    require(input >= 0, "an input file can be made in memory");
    indexPath = "/proc/self/fd/" + std::to_string(input);
  }

  // The checks' statements go before their connection.
  ~Fixture() { checkStatements().clear(); }

  // The reader opens the path afresh for each import and reads from the start.
  void write(const std::uint8_t* data, std::size_t size) {
    require(ftruncate(input, 0) == 0, "the input file can be emptied");
    std::size_t done = 0;
    while (done < size) {
      const ssize_t written = pwrite(input, data + done, size - done, static_cast<off_t>(done));
      require(written > 0, "the input file can be written");
      done += static_cast<std::size_t>(written);
    }
  }
};

Import importOnce(SQLite::Database& db, foliot::StatementCache& statements, const std::string& path,
                  std::deque<bool> answers) {
  Import run;
  CheckingProgress progress;
  foliot::ScriptedMessages messages(std::move(answers));
  foliot::Reconciler reconciler(db, run.navigation, run.counters, progress, messages, &statements);
  CountingReceiver receiver(reconciler);
  run.result = foliot::importIndexFile(path, receiver, progress, messages, run.flags);
  if (run.result.outcome == foliot::ImportOutcome::Completed && run.flags.abort == 0) reconciler.finish();
  run.sites = receiver.sites;
  run.directories = receiver.directories;
  run.files = receiver.files;
  for (const foliot::Message& m : messages.shown())
    (m.style == foliot::MessageStyle::YesNo ? run.questions : run.messages)++;
  return run;
}

void checkSound(SQLite::Database& db) {
  require(rows(db, "PRAGMA integrity_check") == std::vector<std::string>{"ok"}, "the catalogue passes integrity_check");
  require(count(db,
                "SELECT count(*) FROM file f WHERE NOT EXISTS "
                "(SELECT 1 FROM directory d WHERE d.directory = f.directory AND d.site = f.site)") == 0,
          "every file lies in a directory of its own site");
  require(
      count(db, "SELECT count(*) FROM directory d WHERE NOT EXISTS (SELECT 1 FROM site s WHERE s.site = d.site)") == 0,
      "every directory belongs to a site");
  require(count(db,
                "SELECT count(*) FROM directory d WHERE d.above <> 0 AND NOT EXISTS "
                "(SELECT 1 FROM directory p WHERE p.directory = d.above AND p.site = d.site)") == 0,
          "every directory lies at the top or under a directory of its own site");
  require(count(db, "SELECT count(*) FROM file WHERE instr(name, '.') = 0") == 0,
          "every stored file name holds a full stop");
  require(count(db,
                "SELECT count(*) FROM file WHERE date IS NOT NULL AND (date NOT GLOB "
                "'[12][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR date(date) IS NOT date)") == 0,
          "every stored date is a real date, YYYY-MM-DD");
  require(count(db,
                "SELECT count(*) FROM file WHERE new NOT IN (0, -1) OR updated NOT IN (0, -1) "
                "OR deleted NOT IN (0, -1)") == 0,
          "yes/no columns hold -1 or 0");
  for (const char* sql : {"SELECT ipname, ipaddress FROM site", "SELECT name, lastup, dsc, userdsc FROM directory",
                          "SELECT name, dsc, userdsc FROM file"}) {
    SQLite::Statement& query = prepared(db, sql);
    while (query.executeStep()) {
      for (int c = 0; c < query.getColumnCount(); ++c) {
        const SQLite::Column column = query.getColumn(c);
        const std::string_view text(column.getText(), static_cast<std::size_t>(column.getBytes()));
        require(foliot::isValidUtf8(text), "stored text is UTF-8", text);
      }
    }
    query.reset();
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

void loadAgain(SQLite::Database& db, foliot::StatementCache& statements, const std::string& path, const Import& first) {
  using foliot::ImportOutcome;
  static const std::string kFiles = "SELECT * FROM file ORDER BY file";
  // The catalogue passed every check just now: a declined load that leaves each page as it was
  // leaves every file, and the catalogue as sound.
  const std::string soundImage = pageImage(db);

  const Import declined = importOnce(db, statements, path, {false});
  require(declined.questions == 1, "loading the same listing again asks once");
  require(declined.result.outcome == ImportOutcome::Aborted ||
              (declined.result.outcome == ImportOutcome::Completed && declined.flags.abort == 1),
          "declining the second load stops the import");
  require(declined.files == 0, "a declined load hands no file on");
  if (!imageIs(db, soundImage)) {
    require(rows(db, kFiles) == rowsOfImage(soundImage, kFiles), "a declined load changes no file");
    checkSound(db);
  }
  const std::int64_t filesBefore = count(db, "SELECT count(*) FROM file");

  const Import accepted = importOnce(db, statements, path, {true});
  require(accepted.questions == 1, "loading the same listing again asks once");
  require(accepted.result.outcome == ImportOutcome::Completed && accepted.flags.abort == 0,
          "an accepted second load completes");
  require(accepted.files == first.files, "a second load reads the same file lines");
  require(
      accepted.counters.sitesAdded == 0 && accepted.counters.directoriesAdded == 0 && accepted.counters.filesAdded == 0,
      "loading the same listing again adds nothing");
  require(count(db, "SELECT count(*) FROM file") == filesBefore, "loading the same listing again adds no file");
  require(accepted.navigation.currentDirectory == first.navigation.currentDirectory,
          "the same listing lands in the same directory");
  const std::string directory = std::to_string(accepted.navigation.currentDirectory);
  require(count(db, "SELECT count(*) FROM file WHERE directory = " + directory +
                        " AND NOT (deleted = 0 AND updated = -1 AND new = 0)") == 0,
          "after a second load every file of the directory is listed, updated and not new");
  checkSound(db);
}

// A transaction rolled back when the block ends, through statements prepared once.
class RolledBack {
 public:
  explicit RolledBack(SQLite::Database& db) : db_(db) { run("BEGIN"); }
  ~RolledBack() { run("ROLLBACK"); }
  RolledBack(const RolledBack&) = delete;
  RolledBack& operator=(const RolledBack&) = delete;

 private:
  void run(const std::string& sql) {
    SQLite::Statement& statement = prepared(db_, sql);
    statement.exec();
    statement.reset();
  }
  SQLite::Database& db_;
};

// Room for every page the in-memory catalogue holds at once: the prepared catalogue, and what a
// listing of max_len bytes adds to it three times over.
constexpr int kPageCacheSlots = 4096;

}  // namespace

// SQLite itself is not what is checked here, and its allocations are most of the allocator's
// work: its pages come from one buffer instead, its other blocks from a heap of free lists that
// the sanitizer still watches, and it keeps no memory statistics and takes no locks (the target
// has one thread).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int headerBytes = 0;
  sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &headerBytes);
  const int slotBytes = 4096 + headerBytes;
  static std::vector<std::uint8_t> pages(static_cast<std::size_t>(slotBytes) * kPageCacheSlots);
  foliot::fuzz::PoisonedSqliteHeap::install();
  require(sqlite3_config(SQLITE_CONFIG_PAGECACHE, pages.data(), slotBytes, kPageCacheSlots) == SQLITE_OK &&
              sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK &&
              sqlite3_config(SQLITE_CONFIG_SINGLETHREAD) == SQLITE_OK,
          "SQLite takes the fuzz target's memory settings");
  // Runs after the catalogue's connection has closed, at the normal end of a run.
  std::atexit(foliot::fuzz::PoisonedSqliteHeap::checkAllFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  SQLite::Database& db = fixture.db;
  // Every rolled-back input is held to this catalogue, byte for byte.
  static const bool preparedIsSound = (checkSound(db), true);
  (void)preparedIsSound;
  fixture.write(data, size);
  const bool inputHasNul =
      std::string_view(reinterpret_cast<const char*>(data), size).find('\0') != std::string_view::npos;

  try {
    {
      const RolledBack transaction(db);
      const Import first = importOnce(db, fixture.statements, fixture.indexPath, {});
      checkFirstImport(first, inputHasNul);
      // An import that wrote nothing (a refused file, for one) left the catalogue as prepared.
      if (hasWritten(db)) checkSound(db);
      if (first.result.outcome == foliot::ImportOutcome::Completed && first.directories == 1) {
        loadAgain(db, fixture.statements, fixture.indexPath, first);
      }
      // Leaving the block rolls the transaction back.
    }
    if (!imageIs(db, fixture.preparedImage)) {
      // The rules of the catalogue name a fault better than its bytes do.
      checkSound(db);
      require(everything(db) == fixture.prepared, "a rolled-back import leaves the catalogue as prepared");
      fail("a rolled-back import leaves the catalogue as prepared, byte for byte");
    }
  } catch (const std::exception& e) {
    fail("no input makes the import throw", e.what());
  }
  return 0;
}
