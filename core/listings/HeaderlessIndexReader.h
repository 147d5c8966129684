#pragma once
// The per-directory index bodies of a CD without their header: "name<padding>YYMMDD  description"
// lines, now and then a "Directory /name" line that opens a section.

#include "core/listings/ListingReader.h"

namespace foliot {

class HeaderlessIndexReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::HeaderlessIndex; }
  bool line(std::string_view line) override;

 private:
  bool directoryLine(std::string_view line);
  bool entryLine(std::string_view line);
  bool nameOnlyLine(std::string_view line);
};

}  // namespace foliot
