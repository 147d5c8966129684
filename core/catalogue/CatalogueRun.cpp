#include "core/catalogue/CatalogueRun.h"

#include "core/catalogue/Catalogue.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace foliot {
namespace {

// "FOLI": the catalogue is open in a run, or was when that run ended without closing it.
constexpr int kInUseMark = 0x464F4C49;
// As long as the catalogue's own busy timeout.
constexpr int kBusyTimeoutMs = 5000;

int lockFolder(int fd, int operation) {
  int result;
  do result = ::flock(fd, operation);
  while (result != 0 && errno == EINTR);
  return result;
}

enum class Company { Alone, OtherRuns, Unknown };

// A run holds the folder's lock exclusively only while it checks and marks, or while it
// clears the mark at its end; that is waited out, and the question asked again.
Company takeFolderLock(int fd) {
  for (;;) {
    if (lockFolder(fd, LOCK_EX | LOCK_NB) == 0) return Company::Alone;
    if (errno != EWOULDBLOCK) return Company::Unknown;
    if (lockFolder(fd, LOCK_SH | LOCK_NB) == 0) return Company::OtherRuns;
    if (lockFolder(fd, LOCK_SH) != 0) return Company::Unknown;
    lockFolder(fd, LOCK_UN);
  }
}

void check(SQLite::Database& db) {
  std::string verdict;
  try {
    verdict = db.execAndGet("PRAGMA quick_check(1)").getString();
  } catch (const SQLite::Exception& e) {
    verdict = e.what();
  }
  if (verdict != "ok") throw CatalogueError("the catalogue was not closed cleanly and is damaged: " + verdict);
}

}  // namespace

bool markedInUse(SQLite::Database& db) { return db.execAndGet("PRAGMA application_id").getInt() != 0; }

CatalogueRun::CatalogueRun(SQLite::Database& db, const std::string& path) : path_(path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  folder_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Without the lock (a file system that has none) every run counts as alone: the check may then
  // run beside another FOLIOT, and the mark be cleared under it.
  const Company company = folder_ >= 0 ? takeFolderLock(folder_) : Company::Unknown;
  if (company == Company::Unknown && folder_ >= 0) {
    ::close(folder_);
    folder_ = -1;
  }
  if (company == Company::OtherRuns) return;
  try {
    if (markedInUse(db)) {
      check(db);
    } else {
      db.exec("PRAGMA application_id = " + std::to_string(kInUseMark));
    }
  } catch (...) {
    if (folder_ >= 0) ::close(folder_);
    throw;
  }
  if (folder_ >= 0) lockFolder(folder_, LOCK_SH);
}

CatalogueRun::~CatalogueRun() {
  if (folder_ >= 0 && lockFolder(folder_, LOCK_EX | LOCK_NB) != 0) {
    ::close(folder_);
    return;
  }
  try {
    SQLite::Database db(path_, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    db.exec("PRAGMA application_id = 0");
  } catch (const std::exception&) {
    // The mark stays, and the next start checks the catalogue once more.
  }
  if (folder_ >= 0) ::close(folder_);
}

}  // namespace foliot
