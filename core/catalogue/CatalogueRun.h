#pragma once
// A run's hold on its catalogue, so that a file that was not closed cleanly is checked before
// it is used. A run killed in the middle of a write leaves its journal beside the catalogue, and
// the next open rolls the write back; a copy of the catalogue made without that journal holds
// half of the write and nothing to undo it with. The catalogue itself therefore carries a mark
// (SQLite's application_id, which nothing else uses) from the moment a run opens it until the
// last run closes it, and a marked file gets PRAGMA quick_check before anything else. A
// cleanly closed catalogue is not checked, so a large one starts as fast as ever.
//
// Two FOLIOTs may share a catalogue. Each holds a shared flock() on the catalogue's folder
// while it runs (a lock on the folder, not the file, since closing a second descriptor of the
// file would drop SQLite's own locks on it). A run that finds the lock held by another live run
// neither checks nor marks, the mark being that run's; only the last one out clears it.

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

class CatalogueRun {
 public:
  // Checks the open catalogue db at path when it is marked and no other run holds it, then
  // marks it. Throws CatalogueError when the check finds it damaged (nothing is written then),
  // SQLite::Exception when the mark cannot be written.
  CatalogueRun(SQLite::Database& db, const std::string& path);
  // The last run to leave clears the mark: the catalogue was closed cleanly.
  ~CatalogueRun();
  CatalogueRun(const CatalogueRun&) = delete;
  CatalogueRun& operator=(const CatalogueRun&) = delete;

 private:
  std::string path_;
  int folder_ = -1;  // the descriptor that holds the folder's lock; -1 where none could be had
};

// Whether the catalogue carries the mark of a run that has not closed it.
bool markedInUse(SQLite::Database& db);

}  // namespace foliot
