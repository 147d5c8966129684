#pragma once
// Marks work that holds a transaction open while the window system runs between its steps (an
// import, a keyword refresh, a purge). Closing the main window meanwhile would save the
// settings inside that transaction; the close waits for the last of these to end.

#include "core/Workspace.h"

namespace foliot {

class LongWork {
 public:
  explicit LongWork(Workspace& ws) : ws_(ws) { ++ws_.longWork; }
  ~LongWork() {
    if (--ws_.longWork == 0) ws_.longWorkEnded.fire();
  }
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

 private:
  Workspace& ws_;
};

}  // namespace foliot
