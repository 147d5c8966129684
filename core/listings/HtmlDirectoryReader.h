#pragma once
// A web server's "Index of /path" page: Apache's <pre> and <table> forms, nginx's <pre> form and
// lighttpd's table. Read line by line, as these servers write one row a line: a row's link names
// the entry (a href ending in '/' is a directory), the text or cells after it its date and size.

#include "core/listings/ListingReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliot {

class HtmlDirectoryReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::HtmlDirectory; }
  bool line(std::string_view line) override;
  std::optional<std::string> newestDate() const override { return newest_; }

  enum class Column { Other, Date, Size, Description };

 private:
  void pageHeading(std::string_view line);
  void headerRow(std::string_view line);
  bool rows(std::string_view line);
  void takeEntry(const std::string& name, bool isDirectory, std::string_view details);
  void takeFileDetails(std::string_view details, FileLine& file) const;
  bool insideBlock(std::string_view line);

  // The table's columns after the name, as its heading row names them (Apache's order until then).
  std::vector<Column> columns_{Column::Date, Column::Size, Column::Description};
  std::optional<std::string> pagePath_;
  std::string_view blockEnd_;  // "</style" or "</script" while inside one
  std::optional<std::string> newest_;
};

}  // namespace foliot
