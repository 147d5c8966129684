#pragma once
// A catalogue value as the windows and the exports show it. A yes/no column holds -1 or 0; any
// value but 0 or none counts as yes. A date shows as its index wrote it.

#include "core/catalogue/DataSource.h"
#include "core/import/IndexDate.h"

#include <string>
#include <string_view>

namespace foliot {

inline bool isYes(const Field& value) { return value && !value->empty() && *value != "0"; }

inline std::string yesNoText(const Field& value) { return isYes(value) ? "Yes" : "No"; }

// The text of a value of column; none for NULL.
inline std::string shownValue(const Field& value, std::string_view column) {
  if (!value) return {};
  return column == "date" ? displayDate(*value) : *value;
}

}  // namespace foliot
