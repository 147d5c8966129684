/*
 * Turns the file list's mode into a query, a column layout and menu entries. Modes from 10 up drop
 * the directory condition, and the units digit picks the layout, so both menus share one set of
 * layouts. The query and the columns must be asked for with the same mode, or the leading column
 * would not belong to the chosen order.
 */
#include "core/browse/FileListMode.h"

#include "core/catalogue/FileListOrder.h"

namespace foliot {
namespace {

const FileListColumn kName{"Name", "name", 1290, false};
const FileListColumn kDate{"Date", "date", 890, false};
const FileListColumn kDescription{"Description", "dsc", 4800, false};
const FileListColumn kNew{"New", "new", 500, true};
const FileListColumn kDel{"Del", "deleted", 500, true};
const FileListColumn kRtrv{"Rtrv", "retrieve", 500, true};
const FileListColumn kLocal{"Local Description", "userdsc", 4800, false};
const FileListColumn kNotes{"Notes", "notes", 4800, false};
// Sizes come from listings other than the star index: the column stands after the others.
const FileListColumn kSize{"Size", "size", 1100, false};

}  // namespace

// Mode 3 with directory 7 gives the condition "where directory = 7"; mode 13 gives an empty one
// and leaves currentDirectory unused.
RecordSource fileListSource(int mode, Key currentDirectory) {
  const std::string where = isAllFilesMode(mode) ? "" : "where directory = " + std::to_string(currentDirectory);
  return makeRecordSource("file", fileListColumnNames(), where, fileListOrderBy(fileListOrder(mode)));
}

// The chosen order's column moves to the front: mode 14 leaves 4, so kDel leads. Modes 0 and 10
// take the default layout.
std::array<FileListColumn, 9> fileListColumns(int mode) {
  switch (mode % 10) {
    case 1: return {kDate, kName, kDescription, kNew, kDel, kRtrv, kLocal, kNotes, kSize};
    case 2: return {kDescription, kName, kDate, kNew, kDel, kRtrv, kLocal, kNotes, kSize};
    case 3: return {kLocal, kName, kDate, kNew, kDel, kRtrv, kDescription, kNotes, kSize};
    case 4: return {kDel, kName, kDate, kDescription, kNew, kRtrv, kLocal, kNotes, kSize};
    case 5: return {kRtrv, kName, kDate, kDescription, kNew, kDel, kLocal, kNotes, kSize};
    case 6: return {kNew, kName, kDate, kDescription, kRtrv, kDel, kLocal, kNotes, kSize};
    default: return {kName, kDate, kDescription, kNew, kDel, kRtrv, kLocal, kNotes, kSize};
  }
}

// Menu order is not mode order, so take the mode from the entry and not from its position: "By
// &New" stands fifth but carries 6.
const std::array<FileListMenuItem, 7> kSortMenuItems = {{
    {"sortbyname", "By &Name", 0},
    {"SortbyDate", "By &Date", 1},
    {"SortbyDsc", "By De&scription", 2},
    {"sortbylocal", "By &Local Description", 3},
    {"sortbynew", "By &New", 6},
    {"sortbydeleted", "By D&eleted", 4},
    {"SortbyRetrieve", "By &Retreive", 5},
}};

// Each mode is that of the same place in kSortMenuItems plus 10.
const std::array<FileListMenuItem, 7> kAllFilesMenuItems = {{
    {"allbyname", "By &Name", 10},
    {"Allbydate", "By &Date", 11},
    {"allbydsc", "By De&scription", 12},
    {"Allbylocal", "By &Local Description", 13},
    {"allbynew", "By &New", 16},
    {"AllbyDel", "By D&eleted", 14},
    {"AllbyRetrieve", "By &Retrieve", 15},
}};

}  // namespace foliot
