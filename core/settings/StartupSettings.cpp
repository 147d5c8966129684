/*
 * Collects the start-up settings by reads alone, leaving a damaged table as it is.
 */
#include "core/settings/StartupSettings.h"

#include "core/settings/EditorSetting.h"
#include "core/settings/SettingsRowInUse.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

StartupSettings readStartupSettings(SQLite::Database& db) {
  StartupSettings settings;
  settings.editorCommand = readEditorSetting(db);
  SQLite::Statement query(db, std::string("SELECT ShowMain FROM System WHERE id = ") + kSettingsRowInUse);
  // Any nonzero value becomes -1, NULL reads as 0, and without a row showMain keeps its default.
  if (query.executeStep()) settings.showMain = query.getColumn(0).getInt() == 0 ? 0 : -1;
  return settings;
}

}  // namespace foliot
