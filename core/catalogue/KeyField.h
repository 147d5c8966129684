#pragma once
// Keys read back as text from a data source's row. A catalogue that another tool has written
// may hold anything in a key column; that is told as damage, by table and column.

#include "core/base/Basics.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace foliot {

// The catalogue holds what FOLIOT never writes there; the message says where.
class DamagedCatalogue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key in a column's value; 0 for no value. Throws DamagedCatalogue for anything but a
// whole number.
Key keyIn(const std::optional<std::string>& value, const std::string& table, const std::string& column);

}  // namespace foliot
