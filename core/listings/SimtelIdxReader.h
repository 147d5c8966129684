#pragma once
// Placeholder until the reader is written: it takes no line.

#include "core/listings/ListingReader.h"

namespace foliot {

class SimtelIdxReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::SimtelIdx; }
  bool line(std::string_view) override { return false; }
};

}  // namespace foliot
