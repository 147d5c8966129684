/*
 * Holds the wording the start-up shows in messages and in the progress window's status. Fixed
 * texts are constants, and functions build those that carry a path or a reason. The constants are
 * string views, so callers copy them into a string before joining more text to them.
 */
#pragma once
// The start-up's messages, word for word.

#include "core/base/Basics.h"

#include <string>

namespace foliot::texts {

// The required name is written out here, so a change to kExecutableName must be made in this text
// too.
inline std::string renamedExecutable() {
  return std::string("Error: It appears that you have changed the name of the") + std::string(kLineBreak) +
         "FOLIOT executable.  It must be: foliot";
}
inline constexpr std::string_view kRenamedTitle = "Error -- FOLIOT improperly renamed.";
inline constexpr std::string_view kReadingListing = " Reading the listing...";
inline constexpr std::string_view kSortingFileLists = " Sorting the file lists...";
// Progress counts are appended after a blank, giving for example " Preparing the search index... 5
// of 20".
inline constexpr std::string_view kPreparingSearch = " Preparing the search index...";
inline constexpr std::string_view kZipFile = "This appears to be a zip file.  Aborting.";
inline constexpr std::string_view kDatabaseWrong =
    "There is something wrong with the database.  Have you moved or renamed it?";
inline std::string catalogueInUse(const std::string& path) {
  return "The catalogue " + path + " is in use by another program. Close it and start FOLIOT again.";
}
inline std::string failureEndsTheProgram(const std::string& reason) {
  return "FOLIOT met a failure it cannot get past and ends here; what was saved is kept." + std::string(kLineBreak) +
         reason;
}
inline std::string notText() {
  return std::string("This file appears to be an invalid format, perhaps binary.") + std::string(kLineBreak) +
         "Aborting.";
}
inline std::string cannotOpenFile(const std::string& file, const std::string& reason) {
  return "FOLIOT cannot open the file " + file + std::string(kLineBreak) + reason;
}
// The reason is followed by a full stop here, so it must come without one.
inline std::string catalogueNotWritable(const std::string& path, const std::string& reason) {
  return "The catalogue " + path + " cannot be written: " + reason + "." + std::string(kLineBreak) +
         "FOLIOT needs to write into it and into its folder.";
}
inline std::string catalogueWriteFailed(const std::string& reason) {
  return "The catalogue could not be written; nothing of this import was kept." + std::string(kLineBreak) + reason;
}

}  // namespace foliot::texts
