#pragma once
// Where a run opens when the import set no site and directory: the stored defaults, or what the
// catalogue holds when they are gone or were never stored; else why there is nothing to show.

#include "core/base/NavigationState.h"

#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

enum class NothingToShow {
  FirstRun,        // no site was ever known, or the one known has no directory
  SiteTableEmpty,  // the settings still name a site, but the catalogue holds none
};

// The message that says so, word for word.
std::string nothingToShowText(NothingToShow why);

// Fills the current site and directory of nav, where they are still 0, from the stored defaults;
// a default that names nothing existing falls back to what exists. Only nav changes.
std::optional<NothingToShow> settleStartingPlace(SQLite::Database& db, NavigationState& nav, Key storedSite,
                                                 Key storedDirectory);

// The same judgement on the settings row (repaired first, as its load does), before the main
// window loads it, from the navigation as it is now, which is left as it is.
std::optional<NothingToShow> whyNothingToShow(SQLite::Database& db, const NavigationState& now);

}  // namespace foliot
