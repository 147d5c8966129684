#pragma once
// 4DOS descriptions (DESCRIPT.ION): one "NAME.EXT description" line per file, a single blank
// between, or "\"long name\" description" for a name with blanks. 4DOS keeps other programs'
// data after a Ctrl-D (byte 4) on the line: that is no description.

#include "core/listings/ListingReader.h"

namespace foliot {

class DescriptIonReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::DescriptIon; }
  bool line(std::string_view line) override;

 private:
  FileLine file_;
};

}  // namespace foliot
