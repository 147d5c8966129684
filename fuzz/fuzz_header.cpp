// Header recognition on arbitrary text. The input's lines are decoded as the import decodes
// them and joined as the import joins a header block: the first through
// headerTextFromFirstLine, every further one through headerContinuation, with one blank
// between. parseHeaderFields then runs on that text and on the undivided input.
//
// Rules: the first line loses only its leading stars and the blanks after them; a further
// line loses nothing but stars, at most two pairs; a recognised header has all of its markers,
// and each field is a piece of the text, trimmed of blanks, valid UTF-8 when the text is.

#include "core/import/HeaderFields.h"
#include "core/import/TextDecoding.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

using foliot::fuzz::isBlankTrimmed;
using foliot::fuzz::isSubstringOf;
using foliot::fuzz::require;

void checkFirstLine(const std::string& line) {
  const std::string text = foliot::headerTextFromFirstLine(line);
  require(text.size() <= line.size() && line.ends_with(text), "the header text is the end of its first line", line);
  const std::string_view dropped(line.data(), line.size() - text.size());
  const std::size_t stars = dropped.find_first_not_of('*');
  const std::string_view blanks = stars == std::string_view::npos ? std::string_view{} : dropped.substr(stars);
  require(blanks.find_first_not_of(' ') == std::string_view::npos, "only leading stars, then blanks, are dropped",
          line);
  require(text.empty() || text.front() != ' ', "the header text does not begin with a blank", line);
  require(!blanks.empty() || text.empty() || text.front() != '*', "every leading star is dropped", line);
}

void checkContinuation(const std::string& line) {
  const std::string joined = foliot::headerContinuation(line);
  const std::size_t removed = line.size() - joined.size();
  require(joined.size() <= line.size() && (removed == 0 || removed == 2 || removed == 4),
          "a continuation loses none, one or two pairs of stars", line);
  // What is left is the line with some stars taken out.
  std::size_t i = 0;
  for (const char c : line) {
    if (i < joined.size() && joined[i] == c) {
      ++i;
    } else {
      require(c == '*', "a continuation loses only stars", line);
    }
  }
  require(i == joined.size(), "a continuation keeps the order of the line", line);
  if (line.find("**") == std::string::npos) require(joined == line, "a line without a pair of stars stays whole", line);
  if (line.starts_with("**")) require(removed >= 2, "a leading pair of stars is dropped", line);
}

void checkFields(const std::string& text) {
  const auto fields = foliot::parseHeaderFields(text);
  require(foliot::parseHeaderFields(text) == fields, "parsing is repeatable", text);
  if (!fields) return;
  for (const char* marker : {"Index of", " in ", " at ", "[", "]"}) {
    require(isSubstringOf(marker, text), "a recognised header holds every marker", text);
  }
  const bool utf8 = foliot::isValidUtf8(text);
  for (const std::string* field : {&fields->title, &fields->path, &fields->hostName, &fields->address}) {
    require(isSubstringOf(*field, text), "a field is a piece of the header text", *field);
    require(isBlankTrimmed(*field), "a field has no blanks around it", *field);
    require(!utf8 || foliot::isValidUtf8(*field), "a field of UTF-8 text is UTF-8", *field);
  }
  require(isSubstringOf(fields->lastUpdated, text), "Last Updated is a piece of the header text", fields->lastUpdated);
  require(fields->lastUpdated.empty() || fields->lastUpdated.front() != ' ', "Last Updated has no leading blank",
          fields->lastUpdated);
  require(!utf8 || foliot::isValidUtf8(fields->lastUpdated), "Last Updated of UTF-8 text is UTF-8",
          fields->lastUpdated);
  require(fields->path != "ftp" && !fields->path.starts_with("ftp/"), "an ftp first level is dropped", fields->path);
  require(fields->hostName.find('[') == std::string::npos, "the host name ends before [", fields->hostName);
  require(fields->address.find(']') == std::string::npos, "the address ends at the first ]", fields->address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string text;
  std::size_t start = 0;
  for (bool first = true; start <= input.size(); first = false) {
    std::size_t lf = input.find('\n', start);
    if (lf == std::string::npos) lf = input.size();
    std::string line = input.substr(start, lf - start);
    foliot::toUtf8InPlace(line);
    require(foliot::isValidUtf8(line), "a decoded line is UTF-8", line);
    if (first) {
      checkFirstLine(line);
      text = foliot::headerTextFromFirstLine(line);
    } else {
      checkContinuation(line);
      text += ' ';
      text += foliot::headerContinuation(line);
    }
    start = lf + 1;
  }
  checkFields(text);
  checkFields(input);
  return 0;
}
