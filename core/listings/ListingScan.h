#pragma once
// What a first read of a listing found, before anything is written: its format, how much of it
// fits, what it names, and its first rows as they will be stored.

#include "core/import/FileLine.h"
#include "core/listings/ListingFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foliot {

// The first rows a listing's question shows.
inline constexpr std::size_t kPreviewRows = 8;

struct PreviewRow {
  std::string directory;  // as the listing names it ("" for the listing's own folder)
  FileLine file;
};

struct ListingScan {
  ListingFormat format = ListingFormat::StarIndex;
  std::int64_t nonBlankLines = 0;
  std::int64_t fittingLines = 0;
  std::int64_t files = 0;
  std::int64_t directories = 0;   // the distinct directories it names, entries included
  bool namesDirectories = false;  // it says where its files lie (paths, sections, blocks)
  std::optional<std::string> title;
  std::optional<std::string> referenceDate;  // for dates without a year
  std::vector<PreviewRow> preview;
  std::int64_t skippedLines() const { return nonBlankLines - fittingLines; }
  // A listing of one folder (or of none by name): all its files lie in the folder it describes,
  // whatever path it writes (a CD's "path:" is not the server's).
  bool describesOneFolder() const { return !(namesDirectories && directories > 1); }
};

}  // namespace foliot
