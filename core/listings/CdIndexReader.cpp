/*
 * Turns an index, fed one line at a time, into title, directory, subdirectory and file calls on
 * sink_. Each line is tried against the rules in a fixed order, and line() returns whether one of
 * them took it. A file entry waits in pendingFile_ while continuation lines extend its
 * description; the next other line, blank ones included, hands it on. finish() must follow the
 * last line, or a file still waiting never reaches the sink.
 */
#include "core/listings/CdIndexReader.h"

#include "core/import/TextTrim.h"
#include "core/listings/ListingText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace foliot {
namespace {

using listing::startsWithNoCase;

// Takes the next blank-separated word off the front of text.
std::string_view takeWord(std::string_view& text) {
  text = trimBlanksLeft(text);
  std::size_t end = 0;
  while (end < text.size() && text[end] != ' ') ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// Blanks may split the dashes, so a rule drawn per column, such as "---- ----", counts too.
bool ruleLine(std::string_view line) {
  if (line.size() < 3 || line.front() != '-') return false;
  return line.find_first_not_of("- ") == std::string_view::npos;
}

// The size test makes each word match whole; the prefix test alone would accept "names" for
// "name".
bool headingLine(std::string_view line) {
  static constexpr std::string_view kWords[] = {"name", "size", "date", "description"};
  for (const std::string_view expected : kWords) {
    const std::string_view word = takeWord(line);
    if (word.size() != expected.size() || !startsWithNoCase(word, expected)) return false;
  }
  return trimBlanks(line).empty();
}

// A parent of "/" is emptied first, so "SUB" becomes "/SUB" and not "//SUB".
std::string childPath(const std::string& parent, std::string_view name) {
  if (parent.empty()) return std::string(name);
  std::string path = parent == "/" ? std::string() : parent;
  path += '/';
  path += name;
  return path;
}

}  // namespace

bool CdIndexReader::line(std::string_view line) {
  line = trimBlanksRight(line);
  if (!line.empty() && continuationLine(line)) return true;
  // Comes before the rules below, so a file reaches the sink ahead of the directory call that
  // starts the next section.
  handOnPending();
  // The hold lasts for a single line: a blank line between title and path drops the title.
  const bool titleHeld = std::exchange(lineHeld_, false);
  if (line.empty()) return false;
  if (pathLine(line, titleHeld) || directoryLine(line)) return true;
  if (ruleLine(line) || headingLine(line)) return true;
  if (subdirectoryEntry(line) || fileEntry(line)) return true;
  heldLine_.assign(line);
  lineHeld_ = true;
  return false;
}

void CdIndexReader::finish() { handOnPending(); }

bool CdIndexReader::continuationLine(std::string_view line) {
  if (line.front() != ' ') return false;
  std::string_view rest = trimBlanksLeft(line);
  if (rest.empty() || rest.front() != '|' || (rest.size() > 1 && rest[1] != ' ')) return false;
  // With no entry open, a "|" line is left to the other rules.
  if (pending_ == Pending::Nothing) return false;
  const std::string_view text = trimBlanks(rest.substr(1));
  // Text under a subdirectory is dropped, yet its line still counts as taken.
  if (pending_ == Pending::File && !text.empty()) {
    if (!pendingFile_.description.empty()) pendingFile_.description += ' ';
    pendingFile_.description += text;
  }
  return true;
}

bool CdIndexReader::pathLine(std::string_view line, bool titleHeld) {
  constexpr std::string_view kLead = "path:";
  if (!startsWithNoCase(line, kLead)) return false;
  std::string path(trimBlanks(line.substr(kLead.size())));
  if (path.empty()) return false;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // One title per listing, and none once a file was handed on; later sections' title lines are
  // ignored.
  if (titleHeld && !titleGiven_ && !fileGiven_) {
    sink_.title(heldLine_);
    titleGiven_ = true;
  }
  enterDirectory(std::move(path));
  return true;
}

bool CdIndexReader::directoryLine(std::string_view line) {
  constexpr std::string_view kLead = "Directory ";
  if (line.substr(0, kLead.size()) != kLead) return false;
  std::string_view path = trimBlanks(line.substr(kLead.size()));
  // Needing an absolute path without blanks keeps out sentences that happen to start with
  // "Directory ".
  if (path.empty() || path.front() != '/' || path.find(' ') != std::string_view::npos) return false;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  enterDirectory(std::string(path));
  return true;
}

bool CdIndexReader::subdirectoryEntry(std::string_view line) {
  std::string_view rest = line;
  const std::string_view name = takeWord(rest);
  if (name.empty() || name.front() == '|' || takeWord(rest) != "<DIR>") return false;
  sink_.subdirectory(childPath(path_, name));
  pending_ = Pending::Subdirectory;
  return true;
}

bool CdIndexReader::fileEntry(std::string_view line) {
  std::string_view rest = line;
  const std::string_view name = takeWord(rest);
  if (name.empty() || name.front() == '|') return false;
  const std::optional<std::int64_t> size = listing::byteCount(takeWord(rest));
  std::optional<std::string> date;
  // pendingFile_ stays untouched until both size and date parse, so a rejected line leaves nothing
  // behind.
  if (!size || !listing::dashedDate(takeWord(rest), true, date)) return false;
  pendingFile_.name.assign(name);
  pendingFile_.date = std::move(date);
  pendingFile_.size = size;
  pendingFile_.description.assign(trimBlanks(rest));
  pending_ = Pending::File;
  return true;
}

void CdIndexReader::enterDirectory(std::string path) {
  path_ = std::move(path);
  sink_.directory(path_);
}

void CdIndexReader::handOnPending() {
  if (pending_ == Pending::File) {
    sink_.file(pendingFile_);
    fileGiven_ = true;
  }
  pending_ = Pending::Nothing;
}

}  // namespace foliot
