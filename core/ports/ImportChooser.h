#pragma once
// Asking the user what to import when the catalogue has nothing to show yet: index files, or a
// folder of listings, as the File menu's imports offer them.

#include <string>
#include <vector>

namespace foliot {

class ImportChooser {
 public:
  virtual ~ImportChooser() = default;
  // The files or the folder chosen; none when the user cancelled.
  virtual std::vector<std::string> choose() = 0;
};

}  // namespace foliot
