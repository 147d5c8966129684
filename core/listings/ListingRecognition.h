#pragma once
// Tells a listing's format from its content, never from its name: every reader tries the first
// lines, the one that takes most of them is tried on the whole file, and it is taken only when
// most of the file's non-blank lines fit it.

#include "core/listings/ListingScan.h"

#include <functional>
#include <optional>
#include <string>

namespace foliot {

// A line beginning with two stars stands among the first lines: the star index's own reader
// decides what the file is.
bool startsLikeStarIndex(const std::string& path);

// What a long scan tells its user: once the format is known (the file is read to its end only
// then), and between lines.
struct ScanProgress {
  std::function<void()> recognised;
  std::function<void()> betweenLines;
};

// The scan of a file some reader takes; none for a file no reader takes, or no text file.
// fallbackDate stands for dates without a year when the listing has no dated entry (ISO).
std::optional<ListingScan> recogniseListing(const std::string& path, const std::string& fallbackDate,
                                            const ScanProgress& progress = {});

// Reads the file with the given format's reader: the scan above once the format is known.
std::optional<ListingScan> scanListing(const std::string& path, ListingFormat format, const std::string& fallbackDate,
                                       const ScanProgress& progress = {});

}  // namespace foliot
