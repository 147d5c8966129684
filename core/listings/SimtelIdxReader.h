#pragma once
// SimTel's machine-readable index: one quoted CSV record a line,
// "VOLUME:","<DIR.SUB>","NAME.EXT",revision,size,bits,YYMMDD,"description".

#include "core/listings/ListingReader.h"

#include <string>

namespace foliot {

class SimtelIdxReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::SimtelIdx; }
  bool line(std::string_view line) override;

 private:
  std::string directory_;  // the directory of the record before
  std::string path_;       // reused for each record's directory
  bool directoryGiven_ = false;
  FileLine file_;
};

}  // namespace foliot
