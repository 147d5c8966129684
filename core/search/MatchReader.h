#pragma once
// Reads the keys of record sources on a thread of its own, through a read-only connection of its
// own, so that a long list of matches never holds up the window. A new read, or cancel(), stops
// the last one at once (sqlite3_interrupt); a stopped read hands nothing over. Nothing here
// waits for the thread but the destructor.

#include "core/catalogue/DataSource.h"

#include "core/catalogue/ReaderConnection.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace foliot {

class MatchReader {
 public:
  // The keys of sources[part], in its order; none when the read failed (the catalogue could
  // not be opened or read). Called on the reader's thread, part after part.
  using Handover = std::function<void(std::size_t part, std::optional<std::vector<Key>> keys)>;

  MatchReader();
  ~MatchReader();
  MatchReader(const MatchReader&) = delete;
  MatchReader& operator=(const MatchReader&) = delete;

  // Reads the sources one after another from the catalogue at path, in place of any read not
  // finished yet.
  void start(std::string path, std::vector<RecordSource> sources, Handover handover);
  void cancel();

 private:
  struct Job {
    std::string path;
    std::vector<RecordSource> sources;
    Handover handover;
    std::uint64_t number = 0;
  };
  void run(std::stop_token stop);
  void read(const Job& job);
  bool current(std::uint64_t number);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Job> next_;
  std::uint64_t number_ = 0;     // of the latest job; an older one stops
  sqlite3* reading_ = nullptr;   // the connection of the job being read, for sqlite3_interrupt
  ReaderConnection connection_;  // the reader's own
  std::jthread thread_;          // last: it starts once the rest is there, and stops first
};

}  // namespace foliot
