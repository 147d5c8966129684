#include "core/listings/FilesBbsReader.h"

#include "core/listings/ListingText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace foliot {
namespace {

using listing::isDigit;
using listing::lower;

constexpr std::size_t kMostPlainNameChars = 8;

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }

std::size_t leadingSpaces(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && listing::isSpaceOrTab(s[n])) ++n;
  return n;
}

// Takes the next word (up to a blank or a tab) off the front of text, and the spaces after it.
std::string_view takeWord(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && !listing::isSpaceOrTab(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  text.remove_prefix(leadingSpaces(text));
  return word;
}

bool ruleText(std::string_view text) {
  if (text.size() < 3) return false;
  return text.find_first_not_of("-=") == std::string_view::npos;
}

// "path: \win3\access " is "/win3/access"; a drive letter in front is dropped.
std::optional<std::string> pathFrom(std::string_view text) {
  constexpr std::string_view kLead = "path:";
  if (text.size() < kLead.size()) return std::nullopt;
  for (std::size_t i = 0; i < kLead.size(); ++i) {
    if (lower(text[i]) != kLead[i]) return std::nullopt;
  }
  std::string_view value = listing::trimSpacesAndTabs(text.substr(kLead.size()));
  if (value.size() >= 2 && isLetter(value[0]) && value[1] == ':') value.remove_prefix(2);
  if (value.empty()) return std::nullopt;
  std::string path(value);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Characters DOS allows in a file name, and any byte of a non-ASCII letter.
bool nameChar(char c) {
  if (isLetter(c) || isDigit(c) || static_cast<unsigned char>(c) >= 0x80) return true;
  constexpr std::string_view kMarks = "._-$~!#%&@^{}'`()";
  return kMarks.find(c) != std::string_view::npos;
}

// A full stop with something on both sides: "ACC_KB.ZIP", not "etc." nor ".".
bool dottedName(std::string_view name) {
  if (name.size() < 3 || name.front() == '.' || name.back() == '.') return false;
  if (name.find('.') == std::string_view::npos) return false;
  for (const char c : name) {
    if (!nameChar(c)) return false;
  }
  return true;
}

// A name without an extension as DOS writes it: "INSULTS", "4DOS".
bool plainName(std::string_view name) {
  if (name.empty() || name.size() > kMostPlainNameChars) return false;
  bool letter = false;
  for (const char c : name) {
    letter = letter || isUpper(c);
    if (!isUpper(c) && !isDigit(c) && std::string_view("_-$~!#").find(c) == std::string_view::npos) return false;
  }
  return letter;
}

// Takes "12345  01-02-94  " off the front of rest when both are there.
bool takeSizeAndDate(std::string_view& rest, FileLine& file) {
  std::string_view after = rest;
  const std::optional<std::int64_t> size = listing::byteCount(takeWord(after));
  if (!size) return false;
  std::optional<std::string> date;
  if (!listing::dashedDate(takeWord(after), false, date)) return false;
  file.size = size;
  file.date = std::move(date);
  file.listsDate = true;
  rest = after;
  return true;
}

// "NAME.EXT  description", "NAME  description" or "NAME.EXT  size  date  description" at the
// start of the line. A name without a full stop needs the padding of a column after it, so that
// a line of capitals ("DO NOT UPLOAD HERE") is no entry.
bool parseEntry(std::string_view line, FileLine& file) {
  if (line.empty() || listing::isSpaceOrTab(line.front())) return false;
  std::string_view rest = line;
  std::size_t nameEnd = 0;
  while (nameEnd < rest.size() && !listing::isSpaceOrTab(rest[nameEnd])) ++nameEnd;
  const std::string_view name = rest.substr(0, nameEnd);
  rest.remove_prefix(nameEnd);
  const std::size_t gap = leadingSpaces(rest);
  const bool wideGap = gap >= 2 || (gap == 1 && rest.front() == '\t');
  rest.remove_prefix(gap);
  file.size.reset();
  file.date.reset();
  file.listsDate = false;
  const bool dated = !rest.empty() && takeSizeAndDate(rest, file);
  if (dottedName(name)) {
    // a name alone is an entry without a description
  } else if (!plainName(name) || rest.empty() || !(wideGap || dated)) {
    return false;
  }
  file.name.assign(name);
  file.description.assign(listing::trimSpacesAndTabs(rest));
  return true;
}

}  // namespace

bool FilesBbsReader::line(std::string_view line) {
  const std::string_view text = listing::trimSpacesAndTabs(line);
  if (text.empty()) {
    handOnPending();
    lineHeld_ = false;
    return false;
  }
  if (ruleText(text)) {
    handOnPending();
    ruleLine();
    return true;
  }
  if (std::optional<std::string> path = pathFrom(text)) {
    handOnPending();
    pathLine(std::move(*path));
    return true;
  }
  const bool marked = text.front() == '|' || text.front() == '+';
  if ((marked || listing::isSpaceOrTab(line.front())) && continuationLine(text)) return true;
  handOnPending();
  if (entryLine(line)) return true;
  if (stage_ == Stage::Heading) {
    headingText(text);
    return true;
  }
  if (stage_ == Stage::Start) holdLine(text);
  return false;
}

void FilesBbsReader::finish() { handOnPending(); }

bool FilesBbsReader::continuationLine(std::string_view text) {
  if (!hasPending_) return false;
  if (text.front() == '|' || text.front() == '+') text = listing::trimSpacesAndTabs(text.substr(1));
  if (!text.empty()) {
    if (!pending_.description.empty()) pending_.description += ' ';
    pending_.description += text;
  }
  return true;
}

void FilesBbsReader::ruleLine() {
  if (stage_ == Stage::Start) {
    giveHeldTitle();
    stage_ = Stage::Heading;
  } else if (stage_ == Stage::Heading && pathInHeading_) {
    stage_ = Stage::Body;  // the rule under the path line closes the heading
  }
}

void FilesBbsReader::pathLine(std::string path) {
  if (stage_ == Stage::Start) {
    giveHeldTitle();
    stage_ = Stage::Heading;
  }
  if (stage_ == Stage::Heading) pathInHeading_ = true;
  sink_.directory(path);
}

bool FilesBbsReader::entryLine(std::string_view line) {
  if (!parseEntry(line, pending_)) return false;
  hasPending_ = true;
  stage_ = Stage::Body;
  lineHeld_ = false;
  return true;
}

void FilesBbsReader::headingText(std::string_view text) {
  if (!titleGiven_) giveTitle(text);
}

void FilesBbsReader::holdLine(std::string_view text) {
  if (lineHeld_) return;  // the first line of a block is the title
  heldLine_.assign(text);
  lineHeld_ = true;
}

void FilesBbsReader::giveHeldTitle() {
  if (lineHeld_ && !titleGiven_) giveTitle(heldLine_);
  lineHeld_ = false;
}

void FilesBbsReader::giveTitle(std::string_view text) {
  sink_.title(std::string(text));
  titleGiven_ = true;
}

void FilesBbsReader::handOnPending() {
  if (!hasPending_) return;
  sink_.file(pending_);
  hasPending_ = false;
}

}  // namespace foliot
