#pragma once
// The import's own words: status texts (each begins with one blank) and its messages.

#include <string_view>

namespace foliot::texts {

inline constexpr std::string_view kGotArchive = " Got archive...";
inline constexpr std::string_view kReadingHeader = " Reading header...";
inline constexpr std::string_view kGotSite = " Got site...";
inline constexpr std::string_view kGotDirectory = " Got directory...";
inline constexpr std::string_view kGotHeaderInfo = " Got header info...";
inline constexpr std::string_view kFile = " File...";
inline constexpr std::string_view kAborting = " Aborting import...Starting main...";

inline constexpr std::string_view kAlreadyLoaded = "You have already loaded this index into FOLIOT.  Go ahead anyway?";
inline constexpr std::string_view kAlreadyLoadedTitle = "Index Already Updated";

}  // namespace foliot::texts
