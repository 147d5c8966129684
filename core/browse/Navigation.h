#pragma once
// Moving through a site's directory tree. Every change of the current directory is followed
// by changeDirectory() and then showDirectoryCaptions(), in this order.

#include "core/base/Basics.h"

#include <cstddef>
#include <optional>

namespace foliot {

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

void showCurrentSite(Workspace& ws);
void refreshRecordView(Workspace& ws);
void showDirectoryRecord(Workspace& ws);
void showFileRecord(Workspace& ws);

// A double-click on the directory list's current row.
void openDirectoryListRow(Workspace& ws);

// The first directory of a site, by key; none when the site has no directory.
std::optional<Key> firstDirectoryOfSite(Workspace& ws, Key site);

}  // namespace foliot
