#pragma once
// Rows of named fields on standard output in the format a script asked for: the command's own
// text lines, tab-separated values, CSV (RFC 4180) or JSON (an array of objects, one a line).
// Output is UTF-8: bytes that are no UTF-8 become U+FFFD, never invalid text.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace foliot::cli {

enum class Format { Text, Tsv, Csv, Json };

// The names --format takes, for the parser.
const std::vector<std::pair<std::string, Format>>& formatNames();

using Fields = std::vector<std::string>;

class RowWriter {
 public:
  // text makes the text line of a row (without its line feed).
  RowWriter(std::ostream& out, Format format, std::vector<std::string> columns,
            std::function<std::string(const Fields&)> text);
  ~RowWriter();  // closes the JSON array
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  void write(const Fields& row);

 private:
  std::ostream& out_;
  Format format_;
  std::vector<std::string> columns_;
  std::function<std::string(const Fields&)> text_;
  bool first_ = true;
};

// Valid UTF-8: each byte of a broken sequence is replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// For a text line: what would break the line (control characters) shown as '?'.
std::string oneLine(std::string_view text);
// A field of a text line: one line, without the blanks around it.
std::string textField(std::string_view text);
std::string tsvField(std::string_view text);
std::string jsonString(std::string_view text);

}  // namespace foliot::cli
