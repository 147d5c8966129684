#include "core/exports/Exports.h"

#include "core/Workspace.h"
#include "core/filelist/FileListMode.h"
#include "core/import/IndexDate.h"
#include "core/mainwindow/OutcomeTexts.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_map>

namespace foliot {
namespace {

// Writes through a temporary file beside the target and renames it over the target at the end.
std::optional<std::string> writeAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const std::string partial = path + ".partial";
  try {
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      if (!out) throw std::runtime_error("cannot write " + partial);
      write(out);
      out.flush();
      if (!out) throw std::runtime_error("writing " + partial + " failed");
    }
    std::filesystem::rename(partial, path);
    return std::nullopt;
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return std::string(e.what());
  }
}

std::string shown(const Field& value, const FileListColumn& column) {
  if (column.yesNo) return value && *value != "0" && !value->empty() ? "Yes" : "No";
  if (!value) return {};
  return std::string(column.column) == "date" ? displayDate(*value) : *value;
}

}  // namespace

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
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~') {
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
std::optional<std::string> reported(Workspace& ws, std::optional<std::string> failure, std::int64_t files,
                                    const std::string& path) {
  ws.setOutcome(failure ? std::string() : exportedText(files, path));
  return failure;
}

}  // namespace

std::optional<std::string> exportFileListCsv(Workspace& ws, const std::string& path) {
  DataSource& list = ws.data.filesList;
  const auto columns = fileListColumns(ws.fileListMode);
  auto failure = writeAtomically(path, [&](std::ostream& out) {
    for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "," : "") << csvField(columns[c].heading);
    out << "\r\n";
    for (std::int64_t row = 0; row < list.rowCount(); ++row) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        out << (c ? "," : "") << csvField(shown(list.value(row, columns[c].column), columns[c]));
      }
      out << "\r\n";
    }
  });
  return reported(ws, std::move(failure), list.rowCount(), path);
}

std::optional<std::string> exportRetrieveList(Workspace& ws, const std::string& path) {
  SQLite::Database& db = ws.catalogue->db();
  // A directory's path from the top of its site, each level encoded; kept per directory.
  std::unordered_map<Key, std::string> paths;
  SQLite::Statement parent(db, "SELECT above, name FROM directory WHERE directory = ?");
  const std::function<std::string(Key, int)> pathOf = [&](Key directory, int depth) -> std::string {
    if (directory == 0 || depth > 10000) return {};
    if (const auto it = paths.find(directory); it != paths.end()) return it->second;
    parent.bind(1, directory);
    std::string result;
    if (parent.executeStep()) {
      const Key above = parent.getColumn(0).getInt64();
      const std::string name = parent.getColumn(1).getString();
      parent.reset();
      result = pathOf(above, depth + 1) + "/" + percentEncoded(name);
    } else {
      parent.reset();
    }
    return paths[directory] = result;
  };
  SQLite::Statement files(db,
                          "SELECT s.ipname, f.directory, f.name FROM file f JOIN site s ON s.site = f.site "
                          "WHERE f.retrieve = -1 ORDER BY s.ipname, f.directory, f.name, f.file");
  std::int64_t written = 0;
  auto failure = writeAtomically(path, [&](std::ostream& out) {
    while (files.executeStep()) {
      ++written;
      out << "ftp://" << percentEncoded(files.getColumn(0).getString()) << pathOf(files.getColumn(1).getInt64(), 0) << "/"
          << percentEncoded(files.getColumn(2).getString()) << "\n";
    }
  });
  return reported(ws, std::move(failure), written, path);
}

}  // namespace foliot
