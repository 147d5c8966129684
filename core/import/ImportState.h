#pragma once
// The flags and counters of one import, read by the start-up when the import returns.

#include <cstdint>

namespace foliot {

struct ImportFlags {
  int abort = 0;         // 1: the user pressed Abort, declined a second load, or the file is no index
  int editorLaunch = 0;  // 1: the file is no index and goes to the editor
};

struct ImportCounters {
  std::int64_t sitesAdded = 0;
  std::int64_t directoriesAdded = 0;
  std::int64_t filesAdded = 0;
  std::int64_t filesUpdated = 0;
};

}  // namespace foliot
