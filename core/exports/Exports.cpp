/*
 * Writes the file list as CSV rows and the files marked for retrieval as one address per line.
 * Both exports hand writeFileAtomically a callback that fills the stream, then pass its failure,
 * if there is one, through reported(), which sets or clears the outcome text. Cells go through
 * csvField and address parts through percentEncoded, so that a separator inside a value is not
 * taken for a real one.
 */
#include "core/exports/Exports.h"

#include "core/FieldTexts.h"
#include "core/OutcomeTexts.h"
#include "core/WindowTexts.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/DirectoryLevels.h"
#include "core/browse/FileListMode.h"
#include "core/files/AtomicFile.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <vector>

namespace foliot {
namespace {

std::string shown(const Field& value, const FileListColumn& column) {
  return column.yesNo ? yesNoText(value) : shownValue(value, column.column);
}

}  // namespace

// A value without comma, quote or line break comes back unchanged. Otherwise it is wrapped in
// quotes and each quote inside is doubled: a"b becomes "a""b".
std::string csvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string percentEncoded(std::string_view segment) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : segment) {
    // Where char is signed, a byte above 127 would be negative, and so would the index c >> 4
    // below. As unsigned, the byte C3 gives 12 and 3, hence %C3.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

namespace {

// What was written, beside the status line; a failed export leaves nothing there.
std::optional<std::string> reported(WindowTexts& window, std::optional<std::string> failure, std::int64_t files,
                                    const std::string& path) {
  window.setOutcome(failure ? std::string() : exportedText(files, path));
  return failure;
}

}  // namespace

std::optional<std::string> exportFileListCsv(DataSource& list, int fileListMode, WindowTexts& window,
                                             const std::string& path) {
  const auto columns = fileListColumns(fileListMode);
  auto failure = writeFileAtomically(path, [&](std::ostream& out) {
    for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "," : "") << csvField(columns[c].heading);
    out << "\r\n";
    for (std::int64_t row = 0; row < list.rowCount(); ++row) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        out << (c ? "," : "") << csvField(shown(list.value(row, columns[c].column), columns[c]));
      }
      out << "\r\n";
    }
  });
  return reported(window, std::move(failure), list.rowCount(), path);
}

std::int64_t writeRetrieveList(SQLite::Database& db, std::ostream& out) {
  // Files come directory by directory: the last path is kept for the next file.
  DirectoryLevels levels(db);
  Key lastDirectory = 0;
  std::string lastPath;
  const auto pathOf = [&](Key directory) -> const std::string& {
    // The empty test covers the first file: lastDirectory starts at 0, which alone would not show
    // that no path has been built yet.
    if (directory == lastDirectory && !lastPath.empty()) return lastPath;
    lastDirectory = directory;
    lastPath.clear();
    for (const std::string* name : levels.namesOf(directory)) lastPath += "/" + percentEncoded(*name);
    return lastPath;
  };
  // Sorting by directory within each host is what makes one remembered path enough. The key at the
  // end fixes the order of files that share a name.
  SQLite::Statement files(db,
                          "SELECT s.ipname, f.directory, f.name FROM file f JOIN site s ON s.site = f.site "
                          "WHERE f.retrieve = -1 ORDER BY s.ipname, f.directory, f.name, f.file");
  std::int64_t written = 0;
  while (files.executeStep()) {
    ++written;
    out << "ftp://" << percentEncoded(files.getColumn(0).getString()) << pathOf(files.getColumn(1).getInt64()) << "/"
        << percentEncoded(files.getColumn(2).getString()) << "\n";
  }
  return written;
}

std::optional<std::string> exportRetrieveList(SQLite::Database& db, WindowTexts& window, const std::string& path) {
  // Set from inside the callback; after a failure the count goes unused, since reported() then
  // clears the text.
  std::int64_t written = 0;
  auto failure = writeFileAtomically(path, [&](std::ostream& out) { written = writeRetrieveList(db, out); });
  return reported(window, std::move(failure), written, path);
}

}  // namespace foliot
