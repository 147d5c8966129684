#pragma once
// The catalogue's tables, indexes and the prepared settings row.

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

// Raised with PRAGMA user_version. A catalogue of an older version, down to
// kOldestUpgradableVersion, is opened and then upgraded; one of any other version is refused.
// Version 2 added the search index (SearchIndex.h); version 3 the file sizes and the import
// dialog's last answers; version 4 the day a file was fetched and a site's mirror address;
// version 5 the indexes of a directory's list in each order (core/upgrade holds the steps).
inline constexpr int kSchemaVersion = 5;
inline constexpr int kOldestUpgradableVersion = 1;

// The six tables every catalogue must hold.
inline constexpr const char* kCatalogueTables[] = {"site", "directory", "file", "Index", "IndexLink", "System"};

// An index of `file`: its name and its columns.
struct FileIndex {
  const char* name;
  const char* columns;
};

// The file's identity, which every imported line looks up; also a directory's list by name.
inline constexpr FileIndex kFileIdentityIndex{"file_by_directory", "directory, name"};

// The indexes of the file list's orders, for the list of every file and for a directory's list
// (the directory's by name is the identity index): no lookup of the import needs them, so a
// large import builds them after its rows (core/import/BulkImport).
inline constexpr FileIndex kListOrderIndexes[] = {
    {"file_by_name", "name"},
    {"file_by_date", "date"},
    {"file_by_dsc", "dsc"},
    {"file_by_userdsc", "userdsc"},
    {"file_by_deleted", "deleted"},
    {"file_by_retrieve", "retrieve"},
    {"file_by_new", "new"},
    {"file_by_directory_date", "directory, date"},
    {"file_by_directory_dsc", "directory, dsc"},
    {"file_by_directory_userdsc", "directory, userdsc"},
    {"file_by_directory_deleted", "directory, deleted"},
    {"file_by_directory_retrieve", "directory, retrieve"},
    {"file_by_directory_new", "directory, new"},
};

// "CREATE INDEX name ON file (columns)".
std::string createFileIndexSql(const FileIndex& index);

// Window geometry of a prepared catalogue, in twips: where each window stands as designed.
struct DesignGeometry {
  int top, left, width, height;
};
inline constexpr DesignGeometry kDesignMain{5475, 8565, 6705, 5655};
inline constexpr DesignGeometry kDesignDir{1305, 30, 3270, 5895};
inline constexpr DesignGeometry kDesignFiles{1275, 345, 3630, 5640};
inline constexpr DesignGeometry kDesignSite{1095, 270, 3375, 6075};

// The settings row's geometry columns, four to a window, in the order loads and saves use them.
inline constexpr const char* kGeometryColumns =
    "frmDirTop, frmDirLeft, frmDirWidth, frmDirHeight, frmFilesTop, frmFilesLeft, frmFilesWidth, frmFilesHeight, "
    "frmMainTop, frmMainLeft, frmMainWidth, frmMainHeight, frmSiteTop, frmSiteLeft, frmSiteWidth, frmSiteHeight";

// Adds a settings row in use with the design geometry, no editor, no default site or directory
// and the show-main option on: the prepared row id 1 when asked, else a row with the next id.
void insertDesignSettingsRow(SQLite::Database& db, bool preparedRow);

// Creates the tables, indexes and search index and the settings row id 1 in an empty database.
void createSchema(SQLite::Database& db);

// Writes a new prepared catalogue file; refuses (throws) when the path already exists.
void writePreparedCatalogue(const std::string& path);

}  // namespace foliot
