#pragma once
// A BBS file list (FILES.BBS): an optional heading (rules, the disc's title, the directory's
// topic, "path: \dir\sub"), then one "NAME.EXT  description" line per file, on some boards
// "NAME.EXT  size  MM-DD-YY  description". Indented lines and lines that begin with '|' or '+'
// carry more of the description above them.

#include "core/listings/ListingReader.h"

#include <string>

namespace foliot {

class FilesBbsReader final : public ListingReader {
 public:
  using ListingReader::ListingReader;
  ListingFormat format() const override { return ListingFormat::FilesBbs; }
  bool line(std::string_view line) override;
  void finish() override;

 private:
  // Start: nothing but text lines yet. Heading: a rule or a path line came, no entry yet.
  enum class Stage { Start, Heading, Body };

  bool continuationLine(std::string_view text);
  void ruleLine();
  void pathLine(std::string path);
  bool entryLine(std::string_view line);
  void headingText(std::string_view text);
  void holdLine(std::string_view text);
  void giveHeldTitle();
  void giveTitle(std::string_view text);
  void handOnPending();

  Stage stage_ = Stage::Start;
  bool pathInHeading_ = false;
  FileLine pending_;
  bool hasPending_ = false;
  // The heading's title comes before its first rule: it shows as the title only when that rule
  // (or the path line) follows.
  std::string heldLine_;
  bool lineHeld_ = false;
  bool titleGiven_ = false;
};

}  // namespace foliot
