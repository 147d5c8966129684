#pragma once
// Starting the user's text editor on a file, without waiting for it.

#include <optional>
#include <string>
#include <vector>

namespace foliot {

class EditorLauncher {
 public:
  virtual ~EditorLauncher() = default;
  // program and arguments as split from the editor command, the file last as one argument.
  // An empty program means the desktop's default application for the file.
  // Returns the reason when the editor cannot be started.
  virtual std::optional<std::string> start(const std::string& program, const std::vector<std::string>& arguments,
                                           const std::string& file) = 0;
};

}  // namespace foliot
