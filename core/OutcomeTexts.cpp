/*
 * Words the results of finished actions from counts, byte sizes and paths. The sentence functions
 * share three helpers: counted joins a number to its noun, sizeText scales bytes to a unit, and
 * shownName reduces a path to its last part. Nothing is kept between calls.
 */
#include "core/OutcomeTexts.h"

#include <cstdio>
#include <filesystem>

namespace foliot {

std::string counted(std::int64_t n, const std::string& singular, const std::string& plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string sizeText(std::int64_t bytes) {
  if (bytes < 1024) return counted(bytes, "byte", "bytes");
  static const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // Stops at the last unit, so anything larger stays in TB instead of running past the table. 1536
  // bytes skip the loop and give 1.5 KB; 15728640 pass through it once and give 15 MB.
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return text;
}

std::string shownName(const std::string& path) {
  std::filesystem::path p(path);
  // A path that ends in a slash has an empty file name: /data/lists/ becomes /data/lists here and
  // shows as lists.
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

std::string importedText(const std::string& path, const ImportCounters& counters) {
  return "Imported " + shownName(path) + ": " + counted(counters.sitesAdded, "site", "sites") + ", " +
         counted(counters.directoriesAdded, "directory", "directories") + ", " +
         counted(counters.filesAdded, "file", "files") + " added, " + std::to_string(counters.filesUpdated) +
         " updated";
}

std::string exportedText(std::int64_t files, const std::string& path) {
  return "Exported " + counted(files, "file", "files") + " to " + shownName(path);
}

std::string markedText(std::int64_t files) { return counted(files, "file", "files") + " marked for retrieval"; }

std::string purgedText(std::int64_t files) { return "Purged " + counted(files, "deleted file", "deleted files"); }

std::string compactedText(const std::string& path, std::int64_t before, std::int64_t after) {
  return "Compacted " + shownName(path) + ": " + sizeText(before) + " to " + sizeText(after);
}

}  // namespace foliot
