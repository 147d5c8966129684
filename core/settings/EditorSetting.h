#pragma once
// The editor command of the settings row in use (SettingsRowInUse.h). Every reader of the
// command reads it here: the start-up, the main window's load and the editor dialog.

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

// Empty when the table holds no row. Writes nothing.
std::string readEditorSetting(SQLite::Database& db);
// Repairs the settings rows first, so that the command lands in the row every reader reads.
void storeEditorSetting(SQLite::Database& db, const std::string& command);

}  // namespace foliot
