#pragma once
// Starts the editor as a process of its own, without a shell and without waiting.

#include "core/ports/EditorLauncher.h"

namespace foliot::gui {

class QtEditorLauncher : public EditorLauncher {
 public:
  std::optional<std::string> start(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::string& file) override;
};

}  // namespace foliot::gui
