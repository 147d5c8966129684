#pragma once
// A file that appears whole or not at all: written under a fresh temporary name beside its
// target, synced, then renamed over the target. Every file the program writes goes through it.
//
// The temporary is made by mkstemp (O_EXCL), so no file of anyone's is reused or followed, and
// it is removed on every failure. A target that is a symbolic link is replaced by the new file,
// as editors' atomic saves do; the link's destination is left as it was. A replaced regular
// file's permission bits are kept; a new file gets 0666 less the umask.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace foliot {

class AtomicFile {
 public:
  enum class Replace { Existing, Never };

  // Makes the temporary in target's folder; throws std::system_error when it cannot.
  explicit AtomicFile(std::string target);
  ~AtomicFile();  // removes the temporary unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // For writers that need a name, such as SQLite; they must be done with it before commit().
  const std::string& temporaryPath() const { return temporary_; }
  // Buffered writes into the temporary; a failed write sets the stream's badbit.
  std::ostream& stream();

  // Flushes and syncs the temporary, renames it to the target and syncs the folder. With
  // Replace::Never an existing target is left alone and the commit fails. Throws
  // std::system_error; the temporary is gone afterwards either way.
  void commit(Replace replace = Replace::Existing);

 private:
  class Buffer;
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

// Runs write on the stream of an AtomicFile for path and commits it. Returns what failed, or
// nothing; on failure the target is as it was.
std::optional<std::string> writeFileAtomically(const std::string& path,
                                               const std::function<void(std::ostream&)>& write);

}  // namespace foliot
