#pragma once
// The gauge of a long piece of work on the main window, and its chance to let the window
// system run.

#include <cstdint>

namespace foliot {

class WorkProgress {
 public:
  virtual ~WorkProgress() = default;
  virtual void setGauge(bool visible, std::int64_t maximum, std::int64_t value) = 0;
  // Called once per item; the implementation decides how often the window system really runs.
  virtual void yieldToWindowSystem() = 0;
};

}  // namespace foliot
