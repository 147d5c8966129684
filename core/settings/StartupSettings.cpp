#include "core/settings/StartupSettings.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

StartupSettings readStartupSettings(SQLite::Database& db) {
  SQLite::Statement query(db, "SELECT editor, ShowMain FROM System WHERE Active = -1 ORDER BY id DESC LIMIT 1");
  StartupSettings settings;
  if (query.executeStep()) {
    settings.editorCommand = query.getColumn(0).getString();
    settings.showMain = query.getColumn(1).getInt() == 0 ? 0 : -1;
  }
  return settings;
}

}  // namespace foliot
