#pragma once
// A mirror or CD folder, walked: every directory below it with the best listing found there,
// or, where there is none, its real files. Nothing is written; the folder import reads this.

#include "core/import/FileLine.h"
#include "core/listings/ListingScan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foliot {

struct WalkedFolder {
  std::string folder;                  // where it lies on the disk
  std::string path;                    // its directory in the catalogue, "/..." below the tree's top
  std::string stamp;                   // tells a second load of the same folder
  std::optional<std::string> listing;  // the listing file read for it
  ListingScan scan;                    // that listing's scan
  std::vector<FileLine> files;         // its real files, when it has no listing
};

struct WalkedTree {
  std::optional<std::string> host;   // from the mirror layout
  std::string top = "/";             // the chosen folder's directory
  std::optional<std::string> title;  // the first listing heading's title in the tree
  std::string folderName;            // the chosen folder's own name
  std::vector<WalkedFolder> folders;
  std::int64_t files = 0;
  std::int64_t skippedLines = 0;
  std::int64_t skippedFolders = 0;       // unreadable, too deep, or met again through a link
  std::vector<std::string> skipReasons;  // the first few, for the message
};

// The listing file names looked for in each directory, in the order of preference (letter
// case ignored).
inline constexpr const char* kListingNames[] = {"00_INDEX.TXT", "00-INDEX.TXT", "FILES.BBS", "DESCRIPT.ION", "00Index"};

WalkedTree walkFolder(const std::string& root);

}  // namespace foliot
