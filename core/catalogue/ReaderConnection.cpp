/*
 * Opens a SQLite connection on demand and reuses it while path, device and inode all still match.
 * forget() empties the stored path, so the next to() fails that match, closes the old handle and
 * opens another. A failed open leaves no connection held.
 */
#include "core/catalogue/ReaderConnection.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace foliot {
namespace {

// As the catalogue's own connection waits out another FOLIOT's write.
constexpr int kBusyTimeoutMs = 5000;

bool identify(const std::string& path, std::uint64_t (&file)[2]) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  file[0] = info.st_dev;
  file[1] = info.st_ino;
  return true;
}

}  // namespace

ReaderConnection::~ReaderConnection() { close(); }

void ReaderConnection::close() {
  sqlite3_close(db_);
  db_ = nullptr;
  path_.clear();
}

sqlite3* ReaderConnection::to(const std::string& path) {
  std::uint64_t file[2] = {0, 0};
  const bool known = identify(path, file);
  if (db_ && path_ == path && known && file[0] == file_[0] && file[1] == file_[1]) return db_;
  close();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  path_ = path;
  file_[0] = file[0];
  file_[1] = file[1];
  return db_;
}

}  // namespace foliot
