#include "core/settings/Settings.h"

#include "core/Workspace.h"
#include "core/catalogue/Schema.h"
#include "core/ports/Messages.h"
#include "core/settings/EditorSetting.h"
#include "core/settings/StartingPlace.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace foliot {
namespace {

// The four windows in the order their columns stand.
std::array<TwipsRect*, 4> windows(WindowGeometries& g) { return {&g.dir, &g.files, &g.main, &g.site}; }

// The settings row is let go before the message waits for its user: a statement still open holds
// the catalogue's read lock, and another FOLIOT could not commit meanwhile.
SettingsLoad nothingToShow(SQLite::Statement& row, Messages& messages, NothingToShow why) {
  row.reset();
  messages.show({nothingToShowText(why), {}, MessageStyle::Ok});
  return SettingsLoad::EndProgram;
}

// "a, b" as "a = ?, b = ?".
std::string assignments(std::string_view columns) {
  std::string out;
  while (!columns.empty()) {
    const std::size_t comma = std::min(columns.find(','), columns.size());
    out += std::string(columns.substr(0, comma)) + " = ?";
    columns.remove_prefix(std::min(comma + 1, columns.size()));
    while (!columns.empty() && columns.front() == ' ') columns.remove_prefix(1);
    if (!columns.empty()) out += ", ";
  }
  return out;
}

TwipsRect rectOf(const DesignGeometry& g) { return {g.top, g.left, g.width, g.height}; }

}  // namespace

WindowGeometries designGeometry() {
  return {rectOf(kDesignMain), rectOf(kDesignDir), rectOf(kDesignFiles), rectOf(kDesignSite)};
}

void repairSettingsRows(SQLite::Database& db) {
  const auto active = db.execAndGet("SELECT count(*) FROM System WHERE Active = -1").getInt();
  if (active == 1) return;
  SQLite::Transaction transaction(db);
  if (active > 1) {
    db.exec("UPDATE System SET Active = 0 WHERE Active = -1 AND id <> (SELECT max(id) FROM System WHERE Active = -1)");
  } else if (db.execAndGet("SELECT count(*) FROM System").getInt() > 0) {
    // The newest row holds the last settings saved.
    db.exec("UPDATE System SET Active = -1 WHERE id = (SELECT max(id) FROM System)");
  } else {
    insertDesignSettingsRow(db, false);
  }
  // A catalogue that holds sites was imported into: its first site is shown, as after the
  // first import, instead of the first-run message.
  if (active == 0) {
    db.exec(
        "UPDATE System SET DefaultSite = (SELECT min(site) FROM site), DefaultDir = 0 "
        "WHERE Active = -1 AND DefaultSite = 0 AND EXISTS (SELECT 1 FROM site)");
  }
  transaction.commit();
}

SettingsLoad loadSettings(Workspace& ws, Messages& messages, WindowGeometries& geometry) {
  SQLite::Database& db = ws.catalogue->db();
  repairSettingsRows(db);
  SQLite::Statement row(db, std::string("SELECT ShowMain, DefaultSite, DefaultDir, ") + kGeometryColumns +
                                " FROM System WHERE Active = -1");
  row.executeStep();
  const auto why = settleStartingPlace(db, ws.navigation, row.getColumn(1).getInt64(), row.getColumn(2).getInt64());
  if (why) return nothingToShow(row, messages, *why);

  ws.showMainChecked = row.getColumn(0).getInt() == -1;
  geometry = designGeometry();
  auto targets = windows(geometry);
  for (int w = 0; w < 4; ++w) {
    // A window whose stored geometry has no value keeps its design geometry.
    const int base = 3 + w * 4;
    if (row.getColumn(base).isNull() || row.getColumn(base + 2).isNull()) continue;
    *targets[static_cast<std::size_t>(w)] = {row.getColumn(base).getInt(), row.getColumn(base + 1).getInt(),
                                             row.getColumn(base + 2).getInt(), row.getColumn(base + 3).getInt()};
  }
  row.reset();
  ws.startup.editorCommand = readEditorSetting(db);
  return SettingsLoad::Ready;
}

void saveSettings(Workspace& ws, const WindowGeometries& geometry) {
  SQLite::Database& db = ws.catalogue->db();
  repairSettingsRows(db);
  // Write-locked from the start, so another FOLIOT's write is waited for (the busy timeout):
  // a transaction that began by reading fails at its first write instead.
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  const Key id = db.execAndGet("SELECT id FROM System WHERE Active = -1").getInt64();
  std::string sql;
  if (id == 1) {
    db.exec("UPDATE System SET Active = 0 WHERE id = 1");
    sql =
        std::string("INSERT INTO System (Active, ") + kGeometryColumns +
        ", DefaultDir, DefaultSite, editor, ShowMain) VALUES (-1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  } else {
    sql = "UPDATE System SET " + assignments(kGeometryColumns) +
          ", DefaultDir = ?, DefaultSite = ?, editor = ?, ShowMain = ? WHERE id = " + std::to_string(id);
  }
  SQLite::Statement write(db, sql);
  int column = 1;
  WindowGeometries values = geometry;
  for (const TwipsRect* rect : windows(values)) {
    for (int value : {rect->top, rect->left, rect->width, rect->height}) write.bind(column++, value);
  }
  write.bind(column++, ws.navigation.currentDirectory);
  write.bind(column++, ws.navigation.currentSite);
  write.bind(column++, ws.startup.editorCommand);
  write.bind(column, ws.showMainChecked ? -1 : 0);
  write.exec();
  transaction.commit();
}

}  // namespace foliot
