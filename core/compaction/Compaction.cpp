#include "core/compaction/Compaction.h"

#include "core/OutcomeTexts.h"
#include "core/BrowseTexts.h"
#include "core/catalogue/CatalogueHandle.h"
#include "core/catalogue/DataSources.h"
#include "core/base/Basics.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

namespace foliot {
namespace {

// As long as the catalogue's own busy timeout: a compaction waits out another FOLIOT's write.
constexpr int kBusyTimeoutMs = 5000;

// The copy back overwrites every page under the rollback journal. Whenever the cache is full of
// pages written since the journal's last sync, SQLite must sync the journal again before it may
// write one of them into the catalogue: with the default 2 MB cache that is some 240 syncs for a
// catalogue of 290 MB, with 64 MB about ten. The memory is bounded whatever the catalogue's size.
// Synchronous is FULL (SQLite's usual default, set so that no build's own default weakens it):
// the journal, its header included, is on the disk before the first page of the catalogue is
// overwritten, and the catalogue is on the disk before the journal is deleted, so a power cut at
// any moment leaves the old or the new catalogue. NORMAL would skip the header's own sync and,
// on some file systems, trust that appended pages reach the disk in order.
constexpr int kCopyBackCacheKiB = 64 * 1024;

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

std::optional<std::string> compactCatalogue(CatalogueHandle& handle, DataSources& data, BrowseTexts& texts,
                                            const std::string& closedPath, const std::function<void()>& beforeVacuum) {
  const std::string cataloguePath = handle.catalogue ? handle.catalogue->path() : closedPath;

  handle.catalogue.reset();
  data.attach(nullptr);
  texts.outcome.clear();

  std::optional<std::string> failure;
  std::int64_t before = 0;
  try {
    // Earlier versions compacted into temp.mdb and renamed it; a copy left by one of them that
    // was interrupted is no catalogue of anyone's.
    const std::filesystem::path stale = folderOf(cataloguePath) + "/" + kCompactionName;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(stale, ignored))) {
      std::filesystem::remove(stale, ignored);
    }
    SQLite::Database db(cataloguePath, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    if (beforeVacuum) beforeVacuum();
    before = static_cast<std::int64_t>(std::filesystem::file_size(cataloguePath));
    db.exec("PRAGMA synchronous = FULL");
    db.exec("PRAGMA cache_size = -" + std::to_string(kCopyBackCacheKiB));
    db.exec("VACUUM");
  } catch (const std::exception& e) {
    failure = e.what();
  }

  try {
    handle.catalogue = std::make_unique<Catalogue>(cataloguePath);
  } catch (const CatalogueError& e) {
    return failure ? *failure + "; " + e.what() : std::string(e.what());
  }
  data.attach(handle.db());
  if (!failure) {
    std::error_code unknown;
    const auto after = std::filesystem::file_size(cataloguePath, unknown);
    if (!unknown) texts.outcome = compactedText(cataloguePath, before, static_cast<std::int64_t>(after));
  }
  return failure;
}

}  // namespace foliot
