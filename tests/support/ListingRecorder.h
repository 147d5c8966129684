#pragma once
// Reads a listing file with one reader, as the import feeds it (line reader, UTF-8 decoding),
// and records what the reader hands on, one text per event.

#include "core/listings/ListingFormat.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace foliot::test {

struct ListingRecord {
  // "title TEXT", "dir PATH", "subdir PATH", or for a file
  // "file NAME|DATE|SIZE|DESCRIPTION" (DATE "-" when none, SIZE "-" when none; "~" in place of
  // DATE or DESCRIPTION when the format carries none).
  std::vector<std::string> events;
  std::int64_t files = 0;
  std::int64_t directories = 0;  // distinct paths of dir and subdir events
  std::int64_t nonBlankLines = 0;
  std::int64_t fittingLines = 0;  // non-blank lines the reader took
  std::int64_t skippedLines() const { return nonBlankLines - fittingLines; }
};

// referenceDate: handed to the reader before the first line when not empty.
ListingRecord readListing(ListingFormat format, const std::string& path, const std::string& referenceDate = "");
// The same for text written to a temporary file first.
ListingRecord readListingText(ListingFormat format, const std::string& text, const std::string& referenceDate = "");

// The names of the record's files, in upper case.
std::set<std::string> fileNamesUpperCase(const ListingRecord& record);
// The first word of each non-blank line of a file, in upper case: the names of a plain index.
std::set<std::string> firstWordsUpperCase(const std::filesystem::path& path);

}  // namespace foliot::test
