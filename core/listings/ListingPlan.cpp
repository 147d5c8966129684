/*
 * Recognises a listing file and works out its site and top directory. A mirror layout around the
 * file's folder decides both; otherwise the site is the listing's title or, as a guess not marked
 * known, the folder's name. The file's modification time serves twice: its day helps the scan with
 * dates lacking a year, its full stamp marks this load of the listing.
 */
#include "core/listings/ListingPlan.h"

#include "core/listings/ListingRecognition.h"
#include "core/listings/MirrorLayout.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace foliot {
namespace {

std::string formatTime(const std::string& path, const char* format) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "";
  std::tm local{};
  if (!localtime_r(&status.st_mtime, &local)) return "";
  char text[64];
  return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

}  // namespace

std::string modificationStamp(const std::string& path) {
  // Two listings of one directory (an ls-lR and a 00_INDEX.TXT) are two listings, whenever saved.
  return std::filesystem::path(path).filename().string() + " of " + formatTime(path, "%Y-%m-%d %H:%M:%S");
}
std::string modificationDay(const std::string& path) { return formatTime(path, "%Y-%m-%d"); }

std::optional<ListingPlan> planListingFile(const std::string& path, const ScanProgress& progress) {
  auto scan = recogniseListing(path, modificationDay(path), progress);
  if (!scan) return std::nullopt;
  ListingPlan plan;
  plan.scan = std::move(*scan);
  plan.place.lastUpdated = modificationStamp(path);
  std::error_code error;
  // A bare name such as "ls-lR" has no parent until it is made absolute.
  const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
  if (const auto mirror = mirrorPlace(folder.string())) {
    plan.site = mirror->host;
    plan.siteKnown = plan.topKnown = true;
    plan.place.top = mirror->path;
    // A listing of several directories keeps them, below the folder it lies in.
    plan.place.singleFolder = plan.scan.describesOneFolder();
    return plan;
  }
  plan.siteKnown = plan.scan.title.has_value();
  plan.site = plan.scan.title.value_or(folder.filename().string());
  // A listing that names directories is laid out from "/" and needs no top; any other goes into
  // one folder whose place is still open.
  plan.topKnown = plan.scan.namesDirectories;
  plan.place.top = "/";
  plan.place.singleFolder = !plan.scan.namesDirectories;
  return plan;
}

}  // namespace foliot
