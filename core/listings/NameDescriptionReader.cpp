#include "core/listings/NameDescriptionReader.h"

#include "core/listings/ListingText.h"

#include <cstddef>

namespace foliot {
namespace {

using listing::lower;
using listing::startsWithNoCase;

bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// "Last update 11/6/97", "Last updated: ...": the list's own date, no entry.
bool lastUpdateLine(std::string_view text) {
  constexpr std::string_view kLead = "last update";
  if (!startsWithNoCase(text, kLead)) return false;
  std::string_view rest = text.substr(kLead.size());
  if (!rest.empty() && lower(rest.front()) == 'd') rest.remove_prefix(1);
  return rest.empty() || listing::isSpaceOrTab(rest.front()) || rest.front() == ':';
}

// A name begins with a letter, a digit, '_' or '.' (or a non-ASCII letter) and does not end in
// a sentence's punctuation: a rule of dashes or "Note:" is no name.
bool nameLooksRight(std::string_view name) {
  const char first = name.front();
  if (!isAlnum(first) && first != '_' && first != '.' && static_cast<unsigned char>(first) < 0x80) return false;
  if (std::string_view(",.;:!?").find(name.back()) != std::string_view::npos) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
  }
  return true;
}

// What lies between the name and the description: " - ", a tab, or two blanks or more. A single
// blank is how words of a sentence are parted, so it takes none. Gives where the description
// begins, or npos.
std::size_t descriptionStart(std::string_view line, std::size_t nameEnd) {
  std::size_t i = nameEnd;
  bool tab = false;
  for (; i < line.size() && listing::isSpaceOrTab(line[i]); ++i) {
    if (line[i] == '\t') tab = true;
  }
  if (i == line.size()) return std::string_view::npos;
  if (line[i] == '-' && (i + 1 == line.size() || listing::isSpaceOrTab(line[i + 1]))) return i + 1;
  if (tab || i - nameEnd >= 2) return i;
  return std::string_view::npos;
}

}  // namespace

bool NameDescriptionReader::line(std::string_view line) {
  const std::string_view text = listing::trimSpacesAndTabs(line);
  if (text.empty()) {
    handOnPending();
    return false;
  }
  if (listing::isSpaceOrTab(line.front())) return continuationLine(text);
  handOnPending();
  if (lastUpdateLine(text)) return true;
  return entryLine(line);
}

void NameDescriptionReader::finish() { handOnPending(); }

bool NameDescriptionReader::continuationLine(std::string_view text) {
  if (!hasPending_) return false;
  if (!pending_.description.empty()) pending_.description += ' ';
  pending_.description += text;
  return true;
}

bool NameDescriptionReader::entryLine(std::string_view line) {
  std::size_t nameEnd = 0;
  while (nameEnd < line.size() && !listing::isSpaceOrTab(line[nameEnd])) ++nameEnd;
  const std::string_view name = line.substr(0, nameEnd);
  if (!nameLooksRight(name)) return false;
  const std::size_t start = descriptionStart(line, nameEnd);
  if (start == std::string_view::npos) return false;
  pending_.name.assign(name);
  pending_.description.assign(listing::trimSpacesAndTabs(line.substr(start)));
  pending_.listsDate = false;
  hasPending_ = true;
  return true;
}

void NameDescriptionReader::handOnPending() {
  if (!hasPending_) return;
  sink_.file(pending_);
  hasPending_ = false;
}

}  // namespace foliot
