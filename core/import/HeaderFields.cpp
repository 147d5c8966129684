/*
 * Joins the starred header lines of an index into one text and cuts that text into title, path,
 * host, address and update text. The caller begins the text with the first line, appends each
 * further line after its own trimming of stars, and parses only the whole, because a field may run
 * on over a line end. A missing marker yields no fields at all, except that the update text may be
 * absent and then stays empty.
 */
#include "core/import/HeaderFields.h"

#include "core/import/TextTrim.h"

namespace foliot {
namespace {

constexpr std::string_view kIndexOf = "Index of";
constexpr std::string_view kIn = " in ";
constexpr std::string_view kAt = " at ";
constexpr std::string_view kLastUpdated = "Last Updated: ";
constexpr auto npos = std::string_view::npos;

// The " in " whose next character after any blanks begins a path ("~" or "/"); returns the
// position of that character.
std::size_t findPathStart(std::string_view text, std::size_t from, std::size_t& inMarker) {
  // A title may itself hold " in ": in "Games in C in ~/pub" the first hit is followed by "C" and
  // passed over, the second by "~" and taken.
  for (std::size_t at = text.find(kIn, from); at != npos; at = text.find(kIn, at + 1)) {
    const std::size_t p = text.find_first_not_of(' ', at + kIn.size());
    if (p != npos && (text[p] == '~' || text[p] == '/')) {
      inMarker = at;
      return p;
    }
  }
  return npos;
}

// "ftp" is dropped only where it is the whole first level of the path.
std::string_view dropFtpLevel(std::string_view path) {
  // "ftp/pub" becomes "/pub", while "ftpmail/pub" and "/ftp/pub" stay as they are.
  if (path == "ftp" || path.starts_with("ftp/")) path.remove_prefix(3);
  return path;
}

}  // namespace

std::string headerTextFromFirstLine(std::string_view line) {
  while (!line.empty() && line.front() == '*') line.remove_prefix(1);
  return std::string(trimBlanksLeft(line));
}

std::string headerContinuation(std::string_view line) {
  std::string rest(line.starts_with("**") ? line.substr(2) : line);
  if (const std::size_t stars = rest.find("**"); stars != std::string::npos && stars != 0) rest.erase(stars, 2);
  return rest;
}

std::optional<HeaderFields> parseHeaderFields(std::string_view text) {
  const std::size_t indexOf = text.find(kIndexOf);
  if (indexOf == npos) return std::nullopt;
  const std::size_t titleStart = indexOf + kIndexOf.size();

  std::size_t inMarker = npos;
  const std::size_t pathMarker = findPathStart(text, titleStart - 1, inMarker);
  if (pathMarker == npos) return std::nullopt;
  const std::size_t pathStart = text[pathMarker] == '~' ? pathMarker + 1 : pathMarker;

  const std::size_t open = text.find('[', pathStart);
  if (open == npos) return std::nullopt;
  const std::size_t close = text.find(']', open + 1);
  if (close == npos) return std::nullopt;
  // Searching backwards from the bracket lets the path hold " at " itself. A hit before the path
  // start lies in the title, so the text is refused.
  const std::size_t at = text.substr(0, open).rfind(kAt);
  if (at == npos || at < pathStart) return std::nullopt;

  HeaderFields fields;
  fields.title = trimBlanks(text.substr(titleStart, inMarker > titleStart ? inMarker - titleStart : 0));
  fields.path = dropFtpLevel(trimBlanks(text.substr(pathStart, at - pathStart)));
  fields.hostName = trimBlanks(text.substr(at + kAt.size(), open - at - kAt.size()));
  fields.address = trimBlanks(text.substr(open + 1, close - open - 1));
  if (const std::size_t last = text.find(kLastUpdated); last != npos) {
    fields.lastUpdated = trimBlanksLeft(text.substr(last + kLastUpdated.size()));
  }
  return fields;
}

}  // namespace foliot
