#pragma once
// Reads a recognised listing again and hands its directories and files to the import's
// receiver, so that a listing of any format is reconciled as a star index is.

#include "core/import/ImportDriver.h"
#include "core/listings/ListingScan.h"

#include <string>

namespace foliot {

class ImportReceiver;
class ImportProgress;

struct ListingPlace {
  std::string top = "/";     // the directory the listing's own folder is
  bool singleFolder = true;  // every file lies in top, whatever the listing names
  std::string lastUpdated;   // what tells a second load of the same listing
};

struct ListingRead {
  ImportResult result;
  std::int64_t skippedLines = 0;
};

// The site is the receiver's current one. Abort (flags.abort) stops between lines.
ListingRead readListingInto(const std::string& path, const ListingScan& scan, const ListingPlace& place,
                            ImportReceiver& receiver, ImportProgress& progress, ImportFlags& flags);

// The closing status line of an import that skipped lines.
std::string skippedLinesStatus(std::int64_t skipped);

}  // namespace foliot
