#pragma once
// A listing file's lines as every reader is fed them: the line reader's rules, then UTF-8.

#include "core/import/LineReader.h"
#include "core/import/TextDecoding.h"

#include <string>
#include <string_view>

namespace foliot {

// A blank line says nothing about a format: it is never counted as fitting or skipped.
inline bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

class ListingLines {
 public:
  bool open(const std::string& path) { return reader_.open(path); }
  // The next line, decoded; false at the end, or when the file proves to be no text (failed()).
  bool next(std::string& line) {
    if (reader_.next(line) != LineReader::Result::Line) return false;
    toUtf8InPlace(line);
    return true;
  }
  bool failed() const { return !reader_.error().empty(); }
  const std::string& error() const { return reader_.error(); }

 private:
  LineReader reader_;
};

}  // namespace foliot
