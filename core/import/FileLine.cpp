#include "core/import/FileLine.h"

#include "core/base/Utf8.h"
#include "core/import/IndexDate.h"
#include "core/import/TextTrim.h"

namespace foliot {
std::optional<FileLine> parseFileLine(std::string_view line) {
  const std::size_t dot = line.find('.');
  if (dot == std::string_view::npos) return std::nullopt;

  std::size_t nameEnd = line.find_first_of(" \t", dot);
  if (nameEnd == std::string_view::npos) nameEnd = line.size();
  FileLine result;
  result.name = trimBlanks(line.substr(0, nameEnd));

  const std::size_t dateStart = std::min(line.find_first_not_of(" \t", nameEnd), line.size());
  // Six characters, as the index's own one-byte code page counts them; the line is UTF-8 by now,
  // so a character outside ASCII takes more than one byte and is never cut.
  const std::string_view rest = line.substr(dateStart);
  const std::string_view date = rest.substr(0, utf8CharacterBytes(rest, 6));
  result.date = isoDateFromYymmdd(date);

  std::string_view description = line.substr(dateStart + date.size());
  if (!description.empty() && description.front() == '\t') description.remove_prefix(1);
  result.description = trimBlanks(description);
  return result;
}

}  // namespace foliot
