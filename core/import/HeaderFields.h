#pragma once
// The header block of an index: joined into one text, then cut into its fields.

#include <optional>
#include <string>
#include <string_view>

namespace foliot {

struct HeaderFields {
  std::string title;
  std::string path;
  std::string hostName;
  std::string address;
  std::string lastUpdated;

  bool operator==(const HeaderFields&) const = default;
};

// The header text begins with the first header line, its leading stars and the blanks after
// them dropped.
std::string headerTextFromFirstLine(std::string_view line);

// A further header line as it joins the header text: a leading "**" dropped, then the first
// "**" left in it removed unless it stands at the very start.
std::string headerContinuation(std::string_view line);

// "Index of TITLE in [~]PATH at HOST [ADDRESS]" and "Last Updated: TEXT". The title ends at the
// " in " that introduces the path, the path at the last " at " before "[". Without one of the
// markers, or with them out of order, the text is no index header.
std::optional<HeaderFields> parseHeaderFields(std::string_view headerText);

}  // namespace foliot
