#include "core/settings/EditorSetting.h"

#include "core/settings/Settings.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

std::string readEditorSetting(SQLite::Database& db) {
  repairSettingsRows(db);
  SQLite::Statement query(db, "Select active, editor from System where active = -1");
  return query.executeStep() ? query.getColumn(1).getString() : std::string();
}

void storeEditorSetting(SQLite::Database& db, const std::string& command) {
  repairSettingsRows(db);
  SQLite::Statement update(db, "UPDATE System SET editor = ? WHERE Active = -1");
  update.bind(1, command);
  update.exec();
}

}  // namespace foliot
