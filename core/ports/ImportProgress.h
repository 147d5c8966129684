#pragma once
// What an import tells the progress window, and its chance to let the window system run.

#include <cstdint>
#include <string>

namespace foliot {

enum class ImportCounter { SitesAdded, DirectoriesAdded, FilesAdded, FilesUpdated };

class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  virtual void setStatus(const std::string& text) = 0;
  virtual void setCounter(ImportCounter counter, std::int64_t value) = 0;
  virtual void showWindow() = 0;
  // Called between lines; the implementation decides how often the window system really runs.
  virtual void yieldToWindowSystem() = 0;
};

}  // namespace foliot
