/*
 * Rebuilds the catalogue through VACUUM INTO while the workspace holds no connection to it. The
 * copy is synced before the rename and the folder after it. A std::exception in these steps
 * becomes text instead of leaving the function, so control still reaches the reopening at the end.
 */
#include "core/catalogue/Compaction.h"

#include "core/Workspace.h"
#include "core/startup/ProgramLocation.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace foliot {
namespace {

// The copy reaches the disk before its name replaces the catalogue's, and the rename reaches
// the disk before the program goes on.
void syncPath(const std::string& path, bool directory) {
  const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  const int result = ::fsync(fd);
  // Kept before close(), which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (result != 0) throw std::runtime_error(path + ": " + std::strerror(error));
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

std::optional<std::string> compactCatalogue(Workspace& ws, const std::function<void(CompactionStep)>& beforeStep) {
  // Read before the reset below destroys the object that knows the path.
  const std::string cataloguePath = ws.catalogue ? ws.catalogue->path() : ws.startup.cataloguePath;
  const std::string folder = folderOf(cataloguePath);
  const std::string tempPath = folder + "/" + kCompactionName;

  ws.catalogue.reset();
  ws.attachDataSources();

  std::optional<std::string> failure;
  try {
    // A copy left by an interrupted compaction is no catalogue of anyone's: it goes first.
    std::filesystem::remove(tempPath);
    if (beforeStep) beforeStep(CompactionStep::Copy);
    {
      // Lives only in this block, so the connection is closed before the copy is synced and
      // renamed. It waits up to 5000 ms on a lock.
      SQLite::Database db(cataloguePath, SQLite::OPEN_READWRITE, 5000);
      SQLite::Statement vacuum(db, "VACUUM INTO ?");
      vacuum.bind(1, tempPath);
      vacuum.exec();
    }
    syncPath(tempPath, false);
    if (beforeStep) beforeStep(CompactionStep::Rename);
    if (std::rename(tempPath.c_str(), cataloguePath.c_str()) != 0) {
      throw std::runtime_error("renaming " + tempPath + " to " + cataloguePath + ": " + std::strerror(errno));
    }
    syncPath(folder, true);
  } catch (const std::exception& e) {
    failure = e.what();
    std::error_code ignored;
    // The error_code form does not throw, so a failed removal cannot keep the catalogue from being
    // reopened.
    std::filesystem::remove(tempPath, ignored);
  }

  try {
    ws.catalogue = std::make_unique<Catalogue>(cataloguePath);
  } catch (const CatalogueError& e) {
    // The workspace is left without a catalogue here, and both messages are joined when the
    // compaction had failed too.
    return failure ? *failure + "; " + e.what() : std::string(e.what());
  }
  ws.attachDataSources();
  return failure;
}

}  // namespace foliot
