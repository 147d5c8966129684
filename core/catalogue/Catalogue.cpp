#include "core/catalogue/Catalogue.h"

#include "core/catalogue/Schema.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

namespace foliot {
namespace {

// A second FOLIOT on the same file waits this long for the other's transaction.
constexpr int kBusyTimeoutMs = 5000;

void checkSchema(SQLite::Database& db) {
  const int version = db.execAndGet("PRAGMA user_version").getInt();
  SQLite::Statement table(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
  for (const char* name : kCatalogueTables) {
    table.reset();
    table.bind(1, name);
    table.executeStep();
    if (table.getColumn(0).getInt() != 1) {
      throw CatalogueError(std::string("the table ") + name + " is missing");
    }
  }
  // An older catalogue opens as it is; the start-up upgrades it before anything else reads it.
  if (version < kOldestUpgradableVersion || version > kSchemaVersion) {
    throw CatalogueError("the catalogue has version " + std::to_string(version) + ", this program reads version " +
                         std::to_string(kSchemaVersion));
  }
}

}  // namespace

std::optional<std::string> Catalogue::whyNotWritable() const {
  if (sqlite3_db_readonly(db_->getHandle(), "main") == 1 || ::access(path_.c_str(), W_OK) != 0) {
    return "the file is read-only";
  }
  // The journal that keeps an import whole is written beside the catalogue.
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) return "its folder is read-only";
  return std::nullopt;
}

Catalogue::Catalogue(const std::string& path) : path_(path) {
  try {
    db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    checkSchema(*db_);
  } catch (const SQLite::Exception& e) {
    throw CatalogueError(e.what(), isCatalogueBusy(e));
  }
}

bool isCatalogueBusy(const std::exception& failure) {
  if (const auto* opening = dynamic_cast<const CatalogueError*>(&failure)) return opening->inUse();
  if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure)) {
    const int code = sqlite->getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
  }
  return false;
}

}  // namespace foliot
