#pragma once
// A CD's sectioned index: per section a title line, "path: \dir\sub", a rule, a
// "Name  Size  Date  Description" heading and a rule, then "NAME.EXT  size  MM-DD-YY  description"
// entries, "NAME  <DIR>  description" entries and "| more description" continuation lines.

#include "core/listings/ListingReader.h"

#include <string>

namespace foliot {

class CdIndexReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::CdIndex; }
  bool line(std::string_view line) override;
  void finish() override;

 private:
  enum class Pending { Nothing, File, Subdirectory };

  bool continuationLine(std::string_view line);
  bool pathLine(std::string_view line, bool titleHeld);
  bool directoryLine(std::string_view line);
  bool subdirectoryEntry(std::string_view line);
  bool fileEntry(std::string_view line);
  void enterDirectory(std::string path);
  void handOnPending();

  Pending pending_ = Pending::Nothing;
  FileLine pendingFile_;
  std::string path_;  // the current section's directory; empty before the first
  // A line that fits no rule may still be a section's title: that shows only when the next line
  // is its "path:" line.
  std::string heldLine_;
  bool lineHeld_ = false;
  bool titleGiven_ = false;
  bool fileGiven_ = false;
};

}  // namespace foliot
