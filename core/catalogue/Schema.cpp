#include "core/catalogue/Schema.h"

#include "core/catalogue/SearchIndex.h"
#include "core/files/AtomicFile.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace foliot {
namespace {

// Text that is looked up or sorted compares without letter case, as users expect of names.
// Yes/no columns hold -1 and 0. Keys are never reused, so a stale link never finds a new row.
constexpr const char* kCreateTables = R"sql(
CREATE TABLE site (
  site        INTEGER PRIMARY KEY AUTOINCREMENT,
  ipname      TEXT COLLATE NOCASE,
  ipaddress   TEXT COLLATE NOCASE,
  username    TEXT COLLATE NOCASE,
  description TEXT COLLATE NOCASE,
  lastvisit   TEXT,
  mirror      TEXT
);
CREATE TABLE directory (
  directory   INTEGER PRIMARY KEY AUTOINCREMENT,
  site        INTEGER NOT NULL DEFAULT 0,
  above       INTEGER NOT NULL DEFAULT 0,
  name        TEXT COLLATE NOCASE,
  lastup      TEXT,
  dsc         TEXT COLLATE NOCASE,
  userdsc     TEXT COLLATE NOCASE,
  user        TEXT,
  notes       TEXT COLLATE NOCASE,
  keyword     TEXT,
  updateddate TEXT,
  updatedtime TEXT,
  lastvisit   TEXT
);
CREATE TABLE file (
  file        INTEGER PRIMARY KEY AUTOINCREMENT,
  directory   INTEGER NOT NULL DEFAULT 0,
  site        INTEGER NOT NULL DEFAULT 0,
  name        TEXT COLLATE NOCASE,
  date        TEXT,
  dsc         TEXT COLLATE NOCASE,
  userdsc     TEXT COLLATE NOCASE,
  notes       TEXT COLLATE NOCASE,
  new         INTEGER NOT NULL DEFAULT 0,
  updated     INTEGER NOT NULL DEFAULT 0,
  deleted     INTEGER NOT NULL DEFAULT 0,
  retrieve    INTEGER NOT NULL DEFAULT 0,
  user        TEXT,
  recent      TEXT,
  keyword     TEXT,
  size        INTEGER,
  retrieved   TEXT
);
CREATE TABLE "Index" (
  entry       INTEGER PRIMARY KEY AUTOINCREMENT,
  word        TEXT COLLATE NOCASE,
  new         INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IndexLink (
  "Index"     INTEGER NOT NULL,
  File        INTEGER NOT NULL
);
CREATE TABLE System (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  Active      INTEGER NOT NULL DEFAULT 0,
  editor      TEXT NOT NULL DEFAULT '',
  ShowMain    INTEGER NOT NULL DEFAULT -1,
  DefaultSite INTEGER NOT NULL DEFAULT 0,
  DefaultDir  INTEGER NOT NULL DEFAULT 0,
  frmMainTop INTEGER, frmMainLeft INTEGER, frmMainWidth INTEGER, frmMainHeight INTEGER,
  frmDirTop INTEGER, frmDirLeft INTEGER, frmDirWidth INTEGER, frmDirHeight INTEGER,
  frmFilesTop INTEGER, frmFilesLeft INTEGER, frmFilesWidth INTEGER, frmFilesHeight INTEGER,
  frmSiteTop INTEGER, frmSiteLeft INTEGER, frmSiteWidth INTEGER, frmSiteHeight INTEGER,
  frmKeyTop INTEGER, frmKeyLeft INTEGER, frmKeyWidth INTEGER, frmKeyHeight INTEGER,
  frmIndexTop INTEGER, frmIndexLeft INTEGER, frmIndexWidth INTEGER, frmIndexHeight INTEGER,
  ListingSite TEXT,
  ListingTop  TEXT
);
)sql";

// One B-tree lookup per natural identity: a site by host name, a directory by
// (site, above, name), a file by (directory, name), whose directory gives its site. Directory
// first in the file indexes also serves the per-directory deleted marking. The list of every
// file and a directory's list can each be shown in seven orders; each order has an index of
// its own for both, so a first screen, a count before a row and a page by OFFSET are each a
// walk of one index range, never a sort. The identity index is the directory's list by name.
constexpr const char* kCreateIndexes = R"sql(
CREATE INDEX site_by_ipname      ON site (ipname);
CREATE INDEX directory_by_parent ON directory (site, above, name);
CREATE INDEX directory_by_above  ON directory (above);
CREATE INDEX indexlink_by_index  ON IndexLink ("Index");
)sql";

}  // namespace

std::string createFileIndexSql(const FileIndex& index) {
  return std::string("CREATE INDEX ") + index.name + " ON file (" + index.columns + ")";
}

void insertDesignSettingsRow(SQLite::Database& db, bool preparedRow) {
  SQLite::Statement insert(db, std::string("INSERT INTO System (") + (preparedRow ? "id, " : "") +
                                   "Active, editor, ShowMain, DefaultSite, DefaultDir, " + kGeometryColumns +
                                   ") VALUES (" + (preparedRow ? "1, " : "") +
                                   "-1, '', -1, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  int column = 1;
  for (const DesignGeometry& g : {kDesignDir, kDesignFiles, kDesignMain, kDesignSite}) {
    for (int value : {g.top, g.left, g.width, g.height}) insert.bind(column++, value);
  }
  insert.exec();
}

void createSchema(SQLite::Database& db) {
  SQLite::Transaction transaction(db);
  db.exec(kCreateTables);
  db.exec(kCreateIndexes);
  db.exec(createFileIndexSql(kFileIdentityIndex));
  for (const FileIndex& index : kListOrderIndexes) db.exec(createFileIndexSql(index));
  createSearchIndex(db);
  insertDesignSettingsRow(db, true);
  db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.commit();
}

void writePreparedCatalogue(const std::string& path) {
  if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
    throw std::runtime_error(path + " already exists; a catalogue is never overwritten");
  }
  // Written under a temporary name and put in place whole, and never over a file that appeared
  // meanwhile.
  AtomicFile file(path);
  {
    SQLite::Database db(file.temporaryPath(), SQLite::OPEN_READWRITE);
    createSchema(db);
  }
  try {
    file.commit(AtomicFile::Replace::Never);
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::file_exists) throw;
    throw std::runtime_error(path + " already exists; a catalogue is never overwritten");
  }
}

}  // namespace foliot
