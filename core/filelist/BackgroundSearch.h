#pragma once
// The search as the user types: each term's first screen and then every match are read off the
// window's thread (MatchReader) and shown when they arrive, so that no keystroke waits for the
// reading of the one before, which it stops. Where that reading cannot see what the list must
// show (the catalogue's connection is inside a transaction of its own, as during an import), the
// search reads on the window's thread, as searchFiles() and finishSearch() do.

#include "core/catalogue/DataSource.h"
#include "core/search/MatchReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace foliot {

struct Workspace;

class BackgroundSearch {
 public:
  // Runs a call on the window's thread, later (the gui's queued call; a test's own queue). Calls
  // still on their way when the search ends must be dropped by it.
  using Post = std::function<void(std::function<void()>)>;

  BackgroundSearch(Workspace& ws, Post post);

  // Lists the matches of term in the file list; the empty term ends the search at once.
  void search(const std::string& term);
  // Stops a reading on its way; what is shown stays.
  void cancel();
  // A term whose first screen has not been shown yet.
  bool waiting() const { return waiting_; }
  // Every match of the last term has been shown.
  bool finished() const { return !reading_; }

 private:
  // The catalogue as the window's connection sees it: a reading from another state is read again.
  struct Version {
    std::int64_t changes = -1;
    std::int64_t dataVersion = -1;
    std::uint64_t indexParts = 0;  // the search index's catch-up committed in this process
    // The same files: the window's connection changed nothing, and what other connections
    // committed, if anything, came with parts of the catch-up, which change no match. (A write
    // of another program between the same two looks would pass unseen; the list is read again
    // at the next search.)
    bool sameFiles(const Version& other) const {
      return changes == other.changes && (dataVersion == other.dataVersion || indexParts != other.indexParts);
    }
  };
  Version version() const;
  void read(std::size_t firstPart);
  void arrived(std::uint64_t ticket, std::size_t part, std::optional<std::vector<Key>> keys);

  Workspace& ws_;
  Post post_;
  MatchReader reader_;
  std::string term_;
  std::vector<RecordSource> sources_;
  std::size_t firstPart_ = 0;  // of sources_, the first the reading reads
  std::string shownQuery_;     // the file list's keys query when the reading started
  Version version_;
  std::uint64_t ticket_ = 0;  // of the latest reading; a call from an older one is dropped
  bool waiting_ = false;
  bool reading_ = false;
};

}  // namespace foliot
