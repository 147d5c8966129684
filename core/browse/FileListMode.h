#pragma once
// The file list's mode: 0 to 6 list the current directory, 10 to 16 every file; the value
// modulo 10 picks the order.

#include "core/base/Basics.h"
#include "core/catalogue/DataSource.h"

#include <array>
#include <string>

namespace foliot {

inline bool isAllFilesMode(int mode) { return mode >= 10; }

// The statement both the file list and the File page show, for a mode and directory.
RecordSource fileListSource(int mode, Key currentDirectory);

// The eight grid columns of the file list, left to right, for a mode.
struct FileListColumn {
  const char* heading;
  const char* column;  // result column it shows
  int widthTwips;
  bool yesNo;
};
std::array<FileListColumn, 9> fileListColumns(int mode);

// The fourteen menu items that choose the mode, in menu order.
struct FileListMenuItem {
  const char* name;     // objectName
  const char* caption;  // with its & mnemonic
  int mode;
};
extern const std::array<FileListMenuItem, 7> kSortMenuItems;
extern const std::array<FileListMenuItem, 7> kAllFilesMenuItems;

}  // namespace foliot
