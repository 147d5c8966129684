#pragma once
// Marks work that holds a transaction open while the window system runs between its steps (an
// import, a keyword refresh, a purge). Closing the main window meanwhile would save the
// settings inside that transaction; the close waits for the last of these to end.

#include "core/base/Signal.h"

namespace foliot {

struct LongWorkCount {
  int longWork = 0;  // how many are running
  Signal longWorkEnded;
};

class LongWork {
 public:
  explicit LongWork(LongWorkCount& count) : count_(count) { ++count_.longWork; }
  ~LongWork() {
    if (--count_.longWork == 0) count_.longWorkEnded.fire();
  }
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

 private:
  LongWorkCount& count_;
};

}  // namespace foliot
