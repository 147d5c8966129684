#pragma once
// What leaves the program as files: the file list as CSV, and the files marked for retrieval
// as a list of ftp:// addresses. Both are written to a temporary file and renamed into place,
// so a failed export never leaves half a file under the chosen name.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace SQLite {
class Database;
}

namespace foliot {

class DataSource;
struct WindowTexts;

// The file list as its grid shows it: its columns in their order, a heading row, its rows in
// their order; RFC 4180, UTF-8. fileListMode picks the columns. Both exports say in the outcome
// text what they wrote. Returns what failed, or nothing.
std::optional<std::string> exportFileListCsv(DataSource& list, int fileListMode, WindowTexts& window,
                                             const std::string& path);

// One ftp://host/path/name line per file marked for retrieval, ready for a download manager.
std::optional<std::string> exportRetrieveList(SQLite::Database& db, WindowTexts& window, const std::string& path);

// The same list written to out; returns how many files it names. Throws SQLite::Exception.
std::int64_t writeRetrieveList(SQLite::Database& db, std::ostream& out);

// A field quoted where RFC 4180 needs it.
std::string csvField(std::string_view value);
// A path segment with every byte but the unreserved ones percent-encoded.
std::string percentEncoded(std::string_view segment);

}  // namespace foliot
