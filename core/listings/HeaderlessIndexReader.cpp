#include "core/listings/HeaderlessIndexReader.h"

#include "core/import/IndexDate.h"
#include "core/import/TextTrim.h"
#include "core/listings/ListingText.h"

#include <cstddef>

namespace foliot {
namespace {

constexpr std::size_t kDateLength = 6;
// Where the date stands in every entry of these bodies: an 8.3 name padded to 16 columns.
constexpr std::size_t kUsualDateColumn = 16;
// The most a stray mark in the padding may take before the line is no entry.
constexpr std::size_t kLongestStrayMark = 3;

bool isPadding(char c) { return c == ' ' || c == '\t'; }
using listing::isDigit;

std::size_t skipPadding(std::string_view text, std::size_t at) {
  while (at < text.size() && isPadding(text[at])) ++at;
  return at;
}

std::size_t skipWord(std::string_view text, std::size_t at) {
  while (at < text.size() && !isPadding(text[at])) ++at;
  return at;
}

// Six digits at `at` that stand alone: padding or the line end after them.
bool sixDigitsAt(std::string_view text, std::size_t at) {
  if (at + kDateLength > text.size()) return false;
  for (std::size_t i = at; i < at + kDateLength; ++i) {
    if (!isDigit(text[i])) return false;
  }
  return at + kDateLength == text.size() || isPadding(text[at + kDateLength]);
}

// A stray mark in the padding ("pspic51a.zip  6 920510"): one short word after the name and
// padding right before the usual date column.
bool strayMarkBeforeUsualColumn(std::string_view text, std::size_t markStart) {
  if (markStart >= kUsualDateColumn || !sixDigitsAt(text, kUsualDateColumn)) return false;
  if (!isPadding(text[kUsualDateColumn - 1])) return false;
  const std::size_t markEnd = skipWord(text, markStart);
  if (markEnd - markStart > kLongestStrayMark) return false;
  return skipPadding(text, markEnd) == kUsualDateColumn;
}

// A file name a line may hold alone: no blanks, a full stop after its first character, and no
// full stop at its end (which a word ending a sentence or "e.g." has).
bool looksLikeFileName(std::string_view word) {
  const std::size_t stop = word.find('.');
  return stop != std::string_view::npos && stop > 0 && word.back() != '.';
}

}  // namespace

bool HeaderlessIndexReader::line(std::string_view line) {
  line = trimBlanksRight(line);
  if (line.empty()) return false;
  return directoryLine(line) || entryLine(line) || nameOnlyLine(line);
}

bool HeaderlessIndexReader::directoryLine(std::string_view line) {
  constexpr std::string_view kLead = "Directory ";
  if (line.substr(0, kLead.size()) != kLead) return false;
  std::string_view path = trimBlanks(line.substr(kLead.size()));
  if (path.empty() || path.front() != '/') return false;
  if (path.find_first_of(" \t") != std::string_view::npos) return false;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  sink_.directory(std::string(path));
  return true;
}

bool HeaderlessIndexReader::entryLine(std::string_view line) {
  const std::size_t nameStart = skipPadding(line, 0);
  const std::size_t nameEnd = skipWord(line, nameStart);
  const std::size_t afterName = skipPadding(line, nameEnd);
  if (nameEnd == nameStart || afterName == nameEnd) return false;
  std::size_t dateStart = afterName;
  if (!sixDigitsAt(line, dateStart)) {
    if (!strayMarkBeforeUsualColumn(line, afterName)) return false;
    dateStart = kUsualDateColumn;
  }
  FileLine file;
  file.name = std::string(line.substr(nameStart, nameEnd - nameStart));
  file.date = isoDateFromYymmdd(line.substr(dateStart, kDateLength));
  const std::size_t descriptionStart = skipPadding(line, dateStart + kDateLength);
  file.description = std::string(trimBlanks(line.substr(descriptionStart)));
  sink_.file(file);
  return true;
}

bool HeaderlessIndexReader::nameOnlyLine(std::string_view line) {
  const std::string_view name = trimBlanksLeft(line);
  if (name.find_first_of(" \t") != std::string_view::npos || !looksLikeFileName(name)) return false;
  FileLine file;
  file.name = std::string(name);
  sink_.file(file);
  return true;
}

}  // namespace foliot
