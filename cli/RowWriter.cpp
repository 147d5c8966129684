/*
 * Writes rows of fields as plain lines, TSV, CSV or JSON. The constructor writes what precedes the
 * rows, write adds one row, and the destructor closes the output, so a JSON array is complete only
 * once the writer is gone. The field functions here start from validUtf8 and then replace or
 * escape what their format cannot hold; for plain lines the caller's function has to do that
 * itself.
 */
#include "cli/RowWriter.h"

#include "core/exports/Exports.h"

namespace foliot::cli {

const std::vector<std::pair<std::string, Format>>& formatNames() {
  static const std::vector<std::pair<std::string, Format>> names = {
      {"text", Format::Text}, {"tsv", Format::Tsv}, {"csv", Format::Csv}, {"json", Format::Json}};
  return names;
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length: 0xC3 starts with 110, so 2. Continuation
    // bytes (0x80 to 0xBF) and 0xF8 upwards get 0, which means invalid from here on.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length > 1 && i + length <= text.size()) {
      for (std::size_t k = 1; k < length; ++k) {
        // Setting length to 0 also ends the loop.
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) length = 0;
      }
      // Overlong forms and surrogates are no UTF-8 either.
      const auto next = length ? static_cast<unsigned char>(text[i + 1]) : 0;
      // Values past U+10FFFF are refused here too: 0xF4 followed by 0x90 or more, and leads above
      // 0xF4.
      if ((lead == 0xC0 || lead == 0xC1) || (lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
          (lead == 0xF0 && next < 0x90) || lead > 0xF4 || (lead == 0xF4 && next >= 0x90)) {
        length = 0;
      }
    } else if (length > 1) {
      length = 0;
    }
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so those after it are judged afresh: E2 82 41 becomes two U+FFFD
      // and then the letter A, which is not swallowed.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out = validUtf8(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of multi-byte characters are 0x80 or above, so this cannot cut into one.
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return out;
}

std::string textField(std::string_view text) {
  std::string out = oneLine(text);
  const std::size_t first = out.find_first_not_of(' ');
  // An empty or all-blank text ends here; substr from npos would throw.
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string tsvField(std::string_view text) {
  std::string out;
  for (const char c : validUtf8(text)) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Doubling the backslash lets a reader tell a real tab, written \t, from a backslash
      // followed by the letter t.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string jsonString(std::string_view text) {
  static const char* kHex = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : validUtf8(text)) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  return out + '"';
}

namespace {

// A text line ends with its last field: no blanks after an empty description.
std::string trimmedEnd(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

RowWriter::RowWriter(std::ostream& out, Format format, std::vector<std::string> columns,
                     std::function<std::string(const Fields&)> text)
    : out_(out), format_(format), columns_(std::move(columns)), text_(std::move(text)) {
  if (format_ == Format::Tsv || format_ == Format::Csv) {
    // Column names go out unescaped, so they must not contain separators, quotes or line breaks.
    for (std::size_t c = 0; c < columns_.size(); ++c)
      out_ << (c ? (format_ == Format::Tsv ? "\t" : ",") : "") << columns_[c];
    out_ << (format_ == Format::Csv ? "\r\n" : "\n");
  }
  if (format_ == Format::Json) out_ << "[";
}

RowWriter::~RowWriter() {
  // Each row puts its line feed in front, so the last one is still open here; without rows the
  // result is [] on one line.
  if (format_ == Format::Json) out_ << (first_ ? "]\n" : "\n]\n");
  out_.flush();
}

void RowWriter::write(const Fields& row) {
  switch (format_) {
    case Format::Text: out_ << trimmedEnd(text_(row)) << '\n'; break;
    case Format::Tsv:
      for (std::size_t c = 0; c < row.size(); ++c) out_ << (c ? "\t" : "") << tsvField(row[c]);
      out_ << '\n';
      break;
    case Format::Csv:
      for (std::size_t c = 0; c < row.size(); ++c) out_ << (c ? "," : "") << csvField(validUtf8(row[c]));
      out_ << "\r\n";
      break;
    case Format::Json:
      out_ << (first_ ? "\n{" : ",\n{");
      // Fields and names pair by position; a field beyond the last column has no key and is left
      // out.
      for (std::size_t c = 0; c < row.size() && c < columns_.size(); ++c) {
        out_ << (c ? ", " : "") << jsonString(columns_[c]) << ": " << jsonString(row[c]);
      }
      out_ << "}";
      break;
  }
  first_ = false;
}

}  // namespace foliot::cli
