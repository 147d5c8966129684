#pragma once
// The output of ls -lR as FTP sites published it: blocks headed "./pub/x:", "total N" lines and
// ls -l entries with or without the group column. The FILE_LIST variant (ls -l of "./a1/x.tgz"
// names, no block headers) is read too: the directories a name begins with place the file.

#include "core/listings/ListingReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foliot {

class LsLrReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::LsLR; }
  bool line(std::string_view line) override;
  void setReferenceDate(const std::string& iso) override;
  std::optional<std::string> newestDate() const override { return newest_; }

  // What the line parsing beside the reader hands back.
  struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
  };
  struct Entry {
    char type = '-';
    std::int64_t size = 0;
    int month = 0;
    int day = 0;
    std::optional<int> year;  // none for "Apr 22 01:01"
    std::string_view name;
  };

 private:
  bool blockHeader(std::string_view line);
  void take(const Entry& entry);
  void placeFile(const std::string& directory, bool namedWithPath);
  std::optional<std::string> entryDate(const Entry& entry);
  CalendarDate yearlessBase();

  std::string blockPath_;
  std::optional<std::string> sinkDirectory_;  // what directory() last said; none before the first
  std::optional<CalendarDate> reference_;
  std::optional<CalendarDate> today_;
  std::optional<CalendarDate> newestDate_;
  std::optional<std::string> newest_;
};

}  // namespace foliot
