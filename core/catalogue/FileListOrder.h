#pragma once
// The file list's rows, as the list of a directory, the list of every file and the search over
// every file all show them: the columns of a row and the seven orders (the file list mode
// modulo 10). Ties keep the rows in the order they were added, newest first where the order is.

#include <string>
#include <vector>

namespace foliot {

inline const std::vector<std::string>& fileListColumnNames() {
  static const std::vector<std::string> columns = {"file",    "directory", "name", "new",      "dsc",
                                                   "userdsc", "user",      "date", "recent",   "notes",
                                                   "deleted", "retrieve",  "size", "retrieved"};
  return columns;
}

struct FileListOrder {
  const char* column;
  bool descending;
};

inline FileListOrder fileListOrder(int mode) {
  constexpr FileListOrder kOrders[7] = {{"name", false},    {"date", true},      {"dsc", false}, {"userdsc", false},
                                        {"deleted", false}, {"retrieve", false}, {"new", false}};
  const int order = mode % 10;
  return kOrders[order >= 0 && order < 7 ? order : 0];
}

// " ORDER BY date DESC, file DESC": the order's clause, its columns behind prefix ("f." or "").
inline std::string fileListOrderBy(const FileListOrder& order, const std::string& prefix = "") {
  const char* direction = order.descending ? " DESC" : "";
  return " ORDER BY " + prefix + order.column + direction + ", " + prefix + "file" + direction;
}

}  // namespace foliot
