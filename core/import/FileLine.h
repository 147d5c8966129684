#pragma once
// One file line of an index body: name, six-digit date, description.

#include <optional>
#include <string>
#include <string_view>

namespace foliot {

struct FileLine {
  std::string name;
  std::optional<std::string> date;  // ISO YYYY-MM-DD, none when the six characters are no date
  std::string description;

  bool operator==(const FileLine&) const = default;
};

// A line without a full stop is no file line. The name runs from the line start to the first
// blank or tab after the first full stop, so FOO.TAR.GZ and README.1ST stay whole.
std::optional<FileLine> parseFileLine(std::string_view line);

}  // namespace foliot
