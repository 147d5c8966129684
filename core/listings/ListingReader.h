#pragma once
// One reader per listing format. A reader is fed the file's lines one at a time, as the line
// reader gives them (no line feed, the first carriage return removed, an empty line as one
// blank) and decoded to UTF-8, and hands what they say to its sink.

#include "core/listings/ListingFormat.h"
#include "core/listings/ListingSink.h"

#include <optional>
#include <string>
#include <string_view>

namespace foliot {

class ListingReader {
 public:
  explicit ListingReader(ListingSink& sink) : sink_(sink) {}
  virtual ~ListingReader() = default;
  ListingReader(const ListingReader&) = delete;
  ListingReader& operator=(const ListingReader&) = delete;

  virtual ListingFormat format() const = 0;

  // true when the line fits the format: an entry, a continuation, or a part the format has
  // (a heading, a rule, a "total" line, a directory line). false for a line that fits no rule
  // (a banner, prose): it is skipped. What a blank line returns is not counted.
  virtual bool line(std::string_view line) = 0;

  // After the last line: hands on what the reader still holds (an entry waiting for its
  // continuation lines).
  virtual void finish() {}

  // Dates without a year (ls -l's "Apr 22 01:01") take the year that puts them within the
  // twelve months up to this ISO date. Formats whose dates all carry a year ignore it.
  virtual void setReferenceDate(const std::string& iso) { (void)iso; }
  // The newest ISO date of an entry whose date carried its year, when the format has such dates.
  virtual std::optional<std::string> newestDate() const { return std::nullopt; }

 protected:
  ListingSink& sink_;
};

}  // namespace foliot
