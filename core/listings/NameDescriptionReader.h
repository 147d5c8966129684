#pragma once
// A list of names and descriptions without dates, as FTP directories kept in a 00Index file:
// "name - description", "name<TAB>description" or "name  description" (two blanks or more),
// indented lines carrying more of the description, and perhaps a "Last update ..." line.

#include "core/listings/ListingReader.h"

namespace foliot {

class NameDescriptionReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::NameDescription; }
  bool line(std::string_view line) override;
  void finish() override;

 private:
  bool continuationLine(std::string_view text);
  bool entryLine(std::string_view line);
  void handOnPending();

  FileLine pending_;
  bool hasPending_ = false;
};

}  // namespace foliot
