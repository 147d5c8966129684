/*
 * Gives tests their surroundings on disk and in SQLite, and reads the results back as plain
 * strings and numbers to compare. The temporary folder and the file size limit last as long as
 * their objects: the constructor makes the change and the destructor undoes it. The limit holds
 * for the whole process, so nested ones must end in reverse order.
 */
#include "tests/support/TestSupport.h"

#include "core/catalogue/Schema.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

namespace foliot::test {

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  path_ = std::filesystem::temp_directory_path() / ("foliot-test-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that can't be opened reads as "", just like an empty one.
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  previous_ = limit.rlim_cur;
  // Only the soft limit drops; the hard limit stays, so the destructor may raise the soft one
  // again.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previous_;
  setrlimit(RLIMIT_FSIZE, &limit);
  // The handler comes back last, once the low limit is gone.
  std::signal(SIGXFSZ, previousHandler_);
}

void makeCatalogue(const std::string& path) { writePreparedCatalogue(path); }

std::string queryText(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement query(db, sql);
  if (!query.executeStep() || query.getColumn(0).isNull()) return {};
  return query.getColumn(0).getString();
}

std::int64_t queryInt(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement query(db, sql);
  // SQLite reads NULL as 0, so NULL and no row look alike here.
  return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

std::vector<std::string> queryRows(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement query(db, sql);
  std::vector<std::string> rows;
  while (query.executeStep()) {
    std::string row;
    for (int c = 0; c < query.getColumnCount(); ++c) {
      if (c) row += '|';
      // The columns 1, NULL and a give "1|NULL|a".
      row += query.getColumn(c).isNull() ? "NULL" : query.getColumn(c).getString();
    }
    rows.push_back(row);
  }
  return rows;
}

std::string fixture(const std::string& name) { return std::string(FOLIOT_FIXTURES) + "/" + name; }

std::optional<std::filesystem::path> realListings() {
  const std::filesystem::path path(FOLIOT_REAL_LISTINGS);
  if (std::filesystem::is_directory(path)) return path;
  return std::nullopt;
}

void RecordingWindow::yieldToWindowSystem() {
  ++yields;
  // Both 0 and 1 abort at the first yield, as the count goes up first.
  if (abortFlag && abortAfterYields >= 0 && yields >= abortAfterYields) *abortFlag = 1;
}

}  // namespace foliot::test
