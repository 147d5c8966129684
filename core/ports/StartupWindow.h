#pragma once
// The progress window as the start-up sees it.

#include "core/ports/ImportProgress.h"

namespace foliot {

class StartupWindow : public ImportProgress {
 public:
  // The show-main flag has been read from the settings; the toggle's caption follows it.
  virtual void showMainFlagRead() = 0;
};

}  // namespace foliot
