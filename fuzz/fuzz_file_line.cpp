// File lines on arbitrary text: each line of the input, finished and decoded as the import
// does it, goes through parseFileLine; the first six bytes also go through the date functions.
//
// Rules: a line is a file line exactly when it holds a full stop; the name is not empty, holds
// the full stop and has no blanks around it; name and description are pieces of the line (so,
// like every line the reader gives, without a line feed) and UTF-8 when the line is; the date
// is absent or a real calendar date written YYYY-MM-DD, and shows again as the six digits it
// came from.

#include "core/import/FileLine.h"
#include "core/import/IndexDate.h"
#include "core/import/LineReader.h"
#include "core/import/TextDecoding.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

using foliot::fuzz::isBlankTrimmed;
using foliot::fuzz::isSubstringOf;
using foliot::fuzz::require;

// The two-digit years of an index.
bool isIsoDate(const std::string& s) { return foliot::fuzz::isIsoDate(s, 1930, 2029); }

void checkDate(std::string_view six) {
  const auto iso = foliot::isoDateFromYymmdd(six);
  if (!iso) return;
  require(isIsoDate(*iso), "a date is a real calendar date, YYYY-MM-DD", *iso);
  require(iso->substr(2, 2) == six.substr(0, 2) && iso->substr(5, 2) == six.substr(2, 2) &&
              iso->substr(8, 2) == six.substr(4, 2),
          "the date keeps its digits", six);
  const std::string shown = foliot::displayDate(*iso);
  const std::string expected =
      std::string(six.substr(2, 2)) + "/" + std::string(six.substr(4, 2)) + "/" + std::string(six.substr(0, 2));
  require(shown == expected, "a date shows as MM/DD/YY of its six digits", shown);
}

void checkLine(const std::string& line) {
  const auto file = foliot::parseFileLine(line);
  require(foliot::parseFileLine(line) == file, "parsing is repeatable", line);
  require(file.has_value() == (line.find('.') != std::string::npos), "a file line is a line with a full stop", line);
  if (!file) return;
  require(!file->name.empty(), "a file name is not empty", line);
  require(file->name.find('.') != std::string::npos, "a file name holds its full stop", file->name);
  require(isBlankTrimmed(file->name), "a file name has no blanks around it", file->name);
  require(isSubstringOf(file->name, line), "the name is a piece of the line", file->name);
  require(isBlankTrimmed(file->description), "a description has no blanks around it", file->description);
  require(isSubstringOf(file->description, line), "the description is a piece of the line", file->description);
  if (file->date) require(isIsoDate(*file->date), "a file date is a real calendar date, YYYY-MM-DD", *file->date);
  if (foliot::isValidUtf8(line)) {
    require(foliot::isValidUtf8(file->name), "the name of a UTF-8 line is UTF-8", file->name);
    require(foliot::isValidUtf8(file->description), "the description of a UTF-8 line is UTF-8", file->description);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  checkDate(std::string_view(input).substr(0, 6));

  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t lf = input.find('\n', start);
    if (lf == std::string::npos) lf = input.size();
    std::string line = input.substr(start, lf - start);
    foliot::finishLine(line);
    foliot::toUtf8InPlace(line);
    require(foliot::isValidUtf8(line), "a decoded line is UTF-8", line);
    checkLine(line);
    start = lf + 1;
  }
  return 0;
}
