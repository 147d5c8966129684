/*
 * Reads the editor command without repairing the settings table, but writes it only after a
 * repair.
 */
#include "core/settings/EditorSetting.h"

#include "core/settings/Settings.h"
#include "core/settings/SettingsRowInUse.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

std::string readEditorSetting(SQLite::Database& db) {
  SQLite::Statement query(db, std::string("SELECT editor FROM System WHERE id = ") + kSettingsRowInUse);
  return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

void storeEditorSetting(SQLite::Database& db, const std::string& command) {
  repairSettingsRows(db);
  // The repair leaves exactly one row at Active = -1, so this changes one row.
  SQLite::Statement update(db, "UPDATE System SET editor = ? WHERE Active = -1");
  update.bind(1, command);
  update.exec();
}

}  // namespace foliot
