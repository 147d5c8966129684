#pragma once
// Which settings row is in use, as an SQL subquery that gives its id.

namespace foliot {

// The newest row marked active; when none is, the newest row; none at all: no row, and the
// prepared defaults hold. repairSettingsRows leaves exactly this row as the only active one, so
// a read by this rule sees in a damaged table what a repair would make of it, without writing
// (a start-up reads inside its import's transaction, before anything is to be written).
inline constexpr const char* kSettingsRowInUse = "(SELECT id FROM System ORDER BY Active = -1 DESC, id DESC LIMIT 1)";

}  // namespace foliot
