#pragma once
// What an action that finished did, in words for the main window's status line. The status
// field keeps its own progress texts and " Ready."; these stand beside them.

#include "core/import/ImportState.h"

#include <cstdint>
#include <string>

namespace foliot {

// "1 file", "3 files": a count and its noun, singular or plural.
std::string counted(std::int64_t n, const std::string& singular, const std::string& plural);
// A file size in bytes, KB, MB or GB (of 1024), one decimal below ten of a unit.
std::string sizeText(std::int64_t bytes);
// The last part of a path, also of a folder's path that ends in a slash.
std::string shownName(const std::string& path);

std::string importedText(const std::string& path, const ImportCounters& counters);
std::string exportedText(std::int64_t files, const std::string& path);
std::string markedText(std::int64_t files);
std::string purgedText(std::int64_t files);
std::string compactedText(const std::string& path, std::int64_t before, std::int64_t after);

}  // namespace foliot
