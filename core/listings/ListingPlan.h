#pragma once
// Where a listing file goes: its site and top directory from the mirror layout around it, from
// the listing itself, or, when neither says, from the user.

#include "core/listings/ListingImport.h"
#include "core/listings/ListingRecognition.h"
#include "core/listings/ListingScan.h"

#include <optional>
#include <string>

namespace foliot {

struct ListingPlan {
  ListingScan scan;
  ListingPlace place;
  std::string site;
  bool siteKnown = false;
  bool topKnown = false;
};

// The plan of a file some reader takes; none for any other file.
std::optional<ListingPlan> planListingFile(const std::string& path, const ScanProgress& progress = {});

// "Last Updated" of a listing without one: its file's name and modification time, to the second.
std::string modificationStamp(const std::string& path);
// The modification day of a file as ISO YYYY-MM-DD ("" when it cannot be read).
std::string modificationDay(const std::string& path);

}  // namespace foliot
