#pragma once
// Moving through a site's directory tree. Every change of the current directory is followed
// by changeDirectory() and then showDirectoryCaptions(), in this order.

#include "core/base/Basics.h"

#include <cstddef>
#include <optional>

namespace SQLite {
class Database;
}

namespace foliot {

struct DataSources;
struct NavigationState;
struct WindowTexts;
struct Workspace;

// Lists the current directory (or its subdirectories), makes the site follow the directory and
// refreshes the file list. A current directory that no longer exists falls back to the first
// directory of the site, or of the first site.
void changeDirectory(Workspace& ws);

// The path texts show the levels nearest the current directory up to about this many characters;
// the levels above those show as "..." at the start.
inline constexpr std::size_t kPathTextCharacters = 4096;

// Builds the path and move-up texts and the captions of the directory and file windows.
void showDirectoryCaptions(Workspace& ws);

// Makes the parent of the current directory current; nothing at the top of the tree.
void moveUp(Workspace& ws);

// The main window's Site page on the current site.
void showCurrentSite(DataSources& data, const NavigationState& nav);
// The record of the main window's tab in front, Directory or File.
void refreshRecordView(Workspace& ws);
// The Directory page on the current directory; its path text is the directory grid's caption.
void showDirectoryRecord(DataSources& data, WindowTexts& window, const NavigationState& nav);
// The File page on the current file.
void showFileRecord(DataSources& data, const NavigationState& nav);

// A double-click on the directory list's current row.
void openDirectoryListRow(Workspace& ws);

// The first directory of a site, by key; none when the site has no directory.
std::optional<Key> firstDirectoryOfSite(SQLite::Database& db, Key site);

}  // namespace foliot
