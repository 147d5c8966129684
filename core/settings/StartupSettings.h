#pragma once
// The two settings an import start needs: the editor command and the show-main choice.

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

struct StartupSettings {
  std::string editorCommand;
  int showMain = -1;  // -1: the main window follows an import; 0: the program ends after it
};

// Read from the settings row in use (SettingsRowInUse.h), without writing; a table without rows
// gives the prepared defaults.
StartupSettings readStartupSettings(SQLite::Database& db);

}  // namespace foliot
