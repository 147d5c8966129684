#pragma once
// The editor command of the settings row in use, read and written at once by its dialog.

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

std::string readEditorSetting(SQLite::Database& db);
void storeEditorSetting(SQLite::Database& db, const std::string& command);

}  // namespace foliot
