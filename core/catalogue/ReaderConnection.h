#pragma once
// A read-only connection of a worker thread's own to the catalogue at a path, kept open between
// jobs so that its page cache stays warm, and opened afresh when another file has been put at
// the path since (a catalogue made anew) or after a failed read. Only its thread touches it.

#include <cstdint>
#include <string>

struct sqlite3;

namespace foliot {

class ReaderConnection {
 public:
  ReaderConnection() = default;
  ~ReaderConnection();
  ReaderConnection(const ReaderConnection&) = delete;
  ReaderConnection& operator=(const ReaderConnection&) = delete;

  // The connection to the catalogue at path; none when it cannot be opened.
  sqlite3* to(const std::string& path);
  // The next to() opens the catalogue afresh.
  void forget() { path_.clear(); }
  void close();

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
  std::uint64_t file_[2] = {0, 0};  // device and inode of the file it opened
};

}  // namespace foliot
