#pragma once
// The settings row: window geometry, default site and directory, editor command and the
// show-main option, read when the main window loads and written when it closes.

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

struct Workspace;
class Messages;

struct TwipsRect {
  int top = 0, left = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

struct WindowGeometries {
  TwipsRect main, dir, files, site;
  bool operator==(const WindowGeometries&) const = default;
};

// Where the windows were designed to stand: the prepared settings row holds it too.
WindowGeometries designGeometry();

enum class SettingsLoad { Ready, EndProgram };

// Exactly one row is in use: with none, the newest row is taken again, or one is made from the
// prepared defaults, and it names the first site when it names none; with several, the newest
// stays in use. Nothing is said to the user.
void repairSettingsRows(SQLite::Database& db);

// Fills the current site and directory where the import left none, the show-main check mark
// and the editor command, and returns the stored geometry. EndProgram after the message that
// says why there is nothing to show (see StartingPlace.h).
SettingsLoad loadSettings(Workspace& ws, Messages& messages, WindowGeometries& geometry);

// The first save keeps the prepared row (id 1) as an inactive record and writes a row of its
// own; later saves edit that row.
void saveSettings(Workspace& ws, const WindowGeometries& geometry);

}  // namespace foliot
