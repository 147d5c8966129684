#pragma once
// One file line of an index body: name, six-digit date, description. The line is UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foliot {

struct FileLine {
  std::string name;
  std::optional<std::string> date;  // ISO YYYY-MM-DD, none when the six characters are no date
  std::string description;
  std::optional<std::int64_t> size;  // bytes; none when the listing gives none
  // A listing that carries no dates (or no descriptions) leaves a file's stored one as it is;
  // a star index carries both.
  bool listsDate = true;
  bool listsDescription = true;

  bool operator==(const FileLine&) const = default;
};

// A line without a full stop is no file line. The name runs from the line start to the first
// blank or tab after the first full stop, so FOO.TAR.GZ and README.1ST stay whole. The date
// field is the six characters after the blanks that follow the name (not six bytes: a
// character of the decoded line may take several), the description what follows it.
std::optional<FileLine> parseFileLine(std::string_view line);

}  // namespace foliot
